// The game's door to its host: remembers once whether this is the headband build and routes
// advertising, the Kakao link and the star store to the host only in the ordinary build.
// Scenes, the run loop and the bridges call it; it calls `JNIFunctions`.
#pragma once

#include "engine/Ref.h"

class ExternMgr : public engine::Ref {
public:
    // Created on first use (asking the host once for its build); never released in the game.
    static ExternMgr* getInstance();
    // Drops the singleton so the next getInstance() asks the host again (tests only).
    static void releaseInstance();

    bool isBTVersion() const { return btVersion; }
    bool isAdLoaded() const { return adLoaded; }

    void loadAd();
    void showAd();
    void hideAd();
    void sendKakao();
    void purchaseItem(int index);
    // The star package whose purchase completed since the last query, or -1.
    int getConsumedItemType();

    bool isBrainValid(int unused);
    bool isBandConnected();
    bool isMeasureDone();
    bool isMeasureAppFound();
    bool isServiceAppFound();
    void startMeasure();
    void gotoMeasureMarket();
    void gotoServiceMarket();
    void gotoBalanceTraining();
    void checkBandConnect();
    // The band's training mode in the headband build; -1 in the ordinary build.
    int getTrainingMode();
    // Started the headband's SDK in the Windows build of the game. No build here needs it (Android
    // and the desktop reach the band through the host), so it does nothing and nothing calls it; it
    // stays as part of the operations the game's code is written against, for code ported from there.
    void initWin32BrainSDK() {}

private:
    ExternMgr();
    ~ExternMgr() override = default;

    bool btVersion = false;
    bool adLoaded = false;
};
