/*
 * Puts one build check between the game and JNIFunctions. The constructor stores the host's answer
 * in btVersion, and the advertising, link and purchase calls test that flag and do nothing in the
 * headband build. The measuring, band and market calls pass straight through in both builds.
 */
#include "App/ExternMgr.h"

#include "App/JNIFunctions.h"

namespace {

ExternMgr* gInstance = nullptr;

} // namespace

ExternMgr* ExternMgr::getInstance() {
    if (!gInstance)
        gInstance = new ExternMgr();
    return gInstance;
}

void ExternMgr::releaseInstance() {
    if (gInstance)
        gInstance->release();
    gInstance = nullptr;
}

// The build is asked once: a host that changes its answer later is not noticed.
ExternMgr::ExternMgr() : btVersion(JNIFunctions::isBTVersion()) {}

// adLoaded records that the request was passed on, not that an ad arrived; in the headband build
// it stays false.
void ExternMgr::loadAd() {
    if (btVersion)
        return;
    JNIFunctions::loadAd();
    adLoaded = true;
}

void ExternMgr::showAd() {
    if (!btVersion)
        JNIFunctions::showAd();
}

void ExternMgr::hideAd() {
    if (!btVersion)
        JNIFunctions::hideAd();
}

void ExternMgr::sendKakao() {
    if (!btVersion)
        JNIFunctions::sendUrlLink();
}

void ExternMgr::purchaseItem(int index) {
    if (!btVersion)
        JNIFunctions::purchaseItem(index);
}

// The headband build answers -1 without asking, the same value as no completed purchase, so
// callers need no separate case.
int ExternMgr::getConsumedItemType() {
    if (btVersion)
        return HostCallDefaults::consumedItemNone;
    return JNIFunctions::getConsumedItemType();
}

bool ExternMgr::isBrainValid(int) {
    return JNIFunctions::isBrainValid();
}
bool ExternMgr::isBandConnected() {
    return JNIFunctions::isBandConnected();
}
bool ExternMgr::isMeasureDone() {
    return JNIFunctions::isMeasureDone();
}
bool ExternMgr::isMeasureAppFound() {
    return JNIFunctions::isMeasureAppInstalled();
}
bool ExternMgr::isServiceAppFound() {
    return JNIFunctions::isServiceAppInstalled();
}
void ExternMgr::startMeasure() {
    JNIFunctions::startMeasure();
}
void ExternMgr::gotoMeasureMarket() {
    JNIFunctions::gotoMeasureMarket();
}
void ExternMgr::gotoServiceMarket() {
    JNIFunctions::gotoServiceMarket();
}
void ExternMgr::gotoBalanceTraining() {
    JNIFunctions::gotoBalanceTraining();
}
void ExternMgr::checkBandConnect() {
    JNIFunctions::checkBandConnect();
}

// The -1 keeps the ordinary build distinct from mode 0, which is what JNIFunctions answers in the
// headband build.
int ExternMgr::getTrainingMode() {
    return btVersion ? JNIFunctions::getTrainingMode() : -1;
}
