// The game's only way to talk to its host activity: one static function per host operation.
// The seven operations that reach the host go through the installed `HostCalls` (JNI on Android and
// on the JVM test, the desktop host's own answers on the desktop, fakes in tests); with none
// installed they return their defaults. The headband operations give fixed answers and never ask.
// Callers use `ExternMgr`, which routes by build; only it and the platform layers call these.
#pragma once

namespace HostCallDefaults {
constexpr int consumedItemNone = -1;
}

// What a platform provides for the seven host operations. Every call has a safe default, so a
// platform that cannot reach its host simply leaves the default behaviour in place.
class HostCalls {
public:
    virtual ~HostCalls() = default;
    virtual bool isBTVersion() { return false; }
    virtual void loadAdPopup() {}
    virtual void showAd() {}
    virtual void hideAd() {}
    virtual void sendUrlLink() {}
    virtual void purchaseItem(int index) {}
    virtual int getConsumedItemType() { return HostCallDefaults::consumedItemNone; }
};

class JNIFunctions {
public:
    // Installs the platform's host calls (not owned; must outlive every call). nullptr restores defaults.
    static void setHostCalls(HostCalls* calls);

    // Reach the host.
    static bool isBTVersion();
    static void loadAd();
    static void showAd();
    static void hideAd();
    static void sendUrlLink();
    static void purchaseItem(int index);
    static int getConsumedItemType();

    // Headband operations with fixed answers.
    static bool isBrainValid();
    static bool isMeasureDone();
    static bool isServiceAppInstalled();
    static bool isMeasureAppInstalled();
    static bool isBandConnected();
    static int getTrainingMode();
    static void shutdown();
    static void startMeasure();
    static void gotoMeasureMarket();
    static void gotoServiceMarket();
    static void gotoBalanceTraining();
    static void checkBandConnect();
};
