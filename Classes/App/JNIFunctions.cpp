/*
 * Forwards each host operation to the installed HostCalls object, or to a default one when none is
 * installed, and answers the headband operations with constants.
 */
#include "App/JNIFunctions.h"

namespace {

// The platform's host calls; nullptr means no host, so the defaults answer.
HostCalls* gHostCalls = nullptr;

// The choice is made on every call, so installing or removing a host takes effect at once.
HostCalls& host() {
    static HostCalls defaults;
    return gHostCalls ? *gHostCalls : defaults;
}

} // namespace

// Install the host before ExternMgr is first used: its constructor asks isBTVersion() once and
// keeps the answer.
void JNIFunctions::setHostCalls(HostCalls* calls) {
    gHostCalls = calls;
}

bool JNIFunctions::isBTVersion() {
    return host().isBTVersion();
}
void JNIFunctions::loadAd() {
    host().loadAdPopup();
}
void JNIFunctions::showAd() {
    host().showAd();
}
void JNIFunctions::hideAd() {
    host().hideAd();
}
void JNIFunctions::sendUrlLink() {
    host().sendUrlLink();
}
void JNIFunctions::purchaseItem(int index) {
    host().purchaseItem(index);
}
int JNIFunctions::getConsumedItemType() {
    return host().getConsumedItemType();
}

// The headband itself lies behind companion apps the native side never talks to.
bool JNIFunctions::isBrainValid() {
    return false;
}
bool JNIFunctions::isMeasureDone() {
    return false;
}
bool JNIFunctions::isServiceAppInstalled() {
    return false;
}
bool JNIFunctions::isMeasureAppInstalled() {
    return false;
}
bool JNIFunctions::isBandConnected() {
    return false;
}
int JNIFunctions::getTrainingMode() {
    return 0;
}
// These have empty bodies, so ExternMgr's calls to them have no effect in either build.
void JNIFunctions::shutdown() {}
void JNIFunctions::startMeasure() {}
void JNIFunctions::gotoMeasureMarket() {}
void JNIFunctions::gotoServiceMarket() {}
void JNIFunctions::gotoBalanceTraining() {}
void JNIFunctions::checkBandConnect() {}
