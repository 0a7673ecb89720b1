// The desktop's answers to the host operations: the build flag, logged ad and Kakao calls with
// notices, and the stand-in store whose accepted purchases are reported exactly once.
#include "DesktopHostCalls.h"

#include <gtest/gtest.h>

namespace {

using desktop::DesktopHostCalls;
using desktop::StoreAnswer;

TEST(DesktopHostCalls, HeadbandFlagAnswersIsBTVersion) {
    EXPECT_TRUE(DesktopHostCalls(true, StoreAnswer::Decline).isBTVersion());
    EXPECT_FALSE(DesktopHostCalls(false, StoreAnswer::Decline).isBTVersion());
}

TEST(DesktopHostCalls, AcceptedPurchaseIsReportedExactlyOnce) {
    DesktopHostCalls calls(false, StoreAnswer::Accept);
    EXPECT_EQ(calls.getConsumedItemType(), -1);
    calls.purchaseItem(3);
    calls.purchaseItem(1);
    EXPECT_EQ(calls.getConsumedItemType(), 3);
    EXPECT_EQ(calls.getConsumedItemType(), 1);
    EXPECT_EQ(calls.getConsumedItemType(), -1);
    EXPECT_EQ(calls.getCounters().purchasesAccepted, 2);
}

TEST(DesktopHostCalls, DeclinedPurchaseIsNeverReported) {
    DesktopHostCalls calls(false, StoreAnswer::Decline);
    calls.purchaseItem(2);
    EXPECT_EQ(calls.getConsumedItemType(), -1);
    EXPECT_EQ(calls.getCounters().purchasesDeclined, 1);
}

TEST(DesktopHostCalls, AskingStoreWaitsForTheOverlayAnswer) {
    DesktopHostCalls calls(false, StoreAnswer::Ask);
    calls.purchaseItem(4);
    ASSERT_TRUE(calls.getPendingPurchase());
    EXPECT_EQ(*calls.getPendingPurchase(), 4);
    calls.purchaseItem(5); // a second dialog while one is open is dropped
    EXPECT_EQ(*calls.getPendingPurchase(), 4);
    EXPECT_EQ(calls.getConsumedItemType(), -1);
    calls.answerPurchase(true);
    EXPECT_FALSE(calls.getPendingPurchase());
    EXPECT_EQ(calls.getConsumedItemType(), 4);
    EXPECT_EQ(calls.getConsumedItemType(), -1);
    calls.answerPurchase(true); // nothing pending: nothing happens
    EXPECT_EQ(calls.getConsumedItemType(), -1);
}

TEST(DesktopHostCalls, AdAndKakaoCallsShowNoticesThatExpire) {
    DesktopHostCalls calls(false, StoreAnswer::Decline);
    calls.loadAdPopup();
    calls.showAd();
    calls.sendUrlLink();
    EXPECT_EQ(calls.getNotices().size(), 3u);
    EXPECT_EQ(calls.getCounters().kakaoLinks, 1);
    calls.tick(DesktopHostCalls::kNoticeSeconds + 0.01);
    EXPECT_TRUE(calls.getNotices().empty());
}

} // namespace
