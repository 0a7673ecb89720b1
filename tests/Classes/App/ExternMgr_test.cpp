/*
 * Checks which calls get through ExternMgr to the host, using a fake host that records them by
 * name. The manager asks the host for the kind of build while it is being created and keeps the
 * answer, so the fixture installs the host first and creates the manager afterwards. On an
 * ordinary build the operations are passed on; on the other build they stop in the manager.
 */
#include "App/ExternMgr.h"
#include "App/JNIFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host that answers the build question as told and records every call that reaches it.
struct RecordingHost : HostCalls {
    bool bt = false;
    // Differs from the default of -1, so a test can tell the host's answer from the fallback.
    int consumed = 3;
    std::vector<std::string> calls;
    bool isBTVersion() override {
        calls.push_back("isBTVersion");
        return bt;
    }
    void loadAdPopup() override { calls.push_back("loadAdPopup"); }
    void showAd() override { calls.push_back("showAd"); }
    void hideAd() override { calls.push_back("hideAd"); }
    void sendUrlLink() override { calls.push_back("sendUrlLink"); }
    void purchaseItem(int index) override { calls.push_back("purchaseItem " + std::to_string(index)); }
    int getConsumedItemType() override {
        calls.push_back("getConsumedItemType");
        return consumed;
    }
};

class ExternMgrTest : public ::testing::Test {
protected:
    // The answer has to be in place before getInstance, which is when the manager asks for it.
    void start(bool bt) {
        host.bt = bt;
        JNIFunctions::setHostCalls(&host);
        ExternMgr::releaseInstance();
        mgr = ExternMgr::getInstance();
        // Drops the build question asked during creation, leaving only the calls a test causes
        // itself.
        host.calls.clear();
    }
    void TearDown() override {
        ExternMgr::releaseInstance();
        JNIFunctions::setHostCalls(nullptr);
    }
    void useEveryHostOperation() {
        mgr->loadAd();
        mgr->showAd();
        mgr->hideAd();
        mgr->sendKakao();
        mgr->purchaseItem(4);
    }
    RecordingHost host;
    ExternMgr* mgr = nullptr;
};

TEST_F(ExternMgrTest, OrdinaryBuildReachesTheHostForEveryOperation) {
    start(false);
    EXPECT_FALSE(mgr->isBTVersion());
    useEveryHostOperation();
    EXPECT_EQ(mgr->getConsumedItemType(), 3);
    // The list has no isBTVersion entry although the test asked for it above: the manager answers
    // from what it stored.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"loadAdPopup", "showAd", "hideAd", "sendUrlLink",
                                                    "purchaseItem 4", "getConsumedItemType"}));
    EXPECT_TRUE(mgr->isAdLoaded());
    EXPECT_EQ(mgr->getTrainingMode(), -1);
}

TEST_F(ExternMgrTest, HeadbandBuildNeverReachesTheHost) {
    start(true);
    EXPECT_TRUE(mgr->isBTVersion());
    useEveryHostOperation();
    // The host would have said 3, so -1 shows that it was not consulted.
    EXPECT_EQ(mgr->getConsumedItemType(), -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(mgr->isAdLoaded());
    EXPECT_EQ(mgr->getTrainingMode(), 0);
}

TEST_F(ExternMgrTest, BuildIsAskedOnceAndLaterAnswersAreNotNoticed) {
    start(true);
    // Changes the host's answer after the manager has already stored the first one.
    host.bt = false;
    EXPECT_TRUE(mgr->isBTVersion());
    mgr->showAd();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ExternMgrTest, HeadbandAnswersAreFixedWhateverTheBuild) {
    for (bool bt : {false, true}) {
        start(bt);
        EXPECT_FALSE(mgr->isBrainValid(1));
        EXPECT_FALSE(mgr->isBandConnected());
        EXPECT_FALSE(mgr->isMeasureDone());
        EXPECT_FALSE(mgr->isMeasureAppFound());
        EXPECT_FALSE(mgr->isServiceAppFound());
        mgr->startMeasure();
        mgr->checkBandConnect();
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST(JNIFunctions, WithoutAHostEveryOperationGivesItsDefault) {
    JNIFunctions::setHostCalls(nullptr);
    EXPECT_FALSE(JNIFunctions::isBTVersion());
    EXPECT_EQ(JNIFunctions::getConsumedItemType(), -1);
    // These return nothing to compare; the test only needs them to come back without a host to
    // call.
    JNIFunctions::purchaseItem(1);
    JNIFunctions::showAd();
}

} // namespace
