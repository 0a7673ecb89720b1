// The coin shop and the star shop through real taps: coin packs with exactly enough stars and one
// too few, answers that come twice, the star packs' pictures by language, star purchases through
// the host's store accepted, declined and reported after the shop has gone, and the ways back.
#include "SceneStage.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSwellButton.h"
#include "Progress/InfoTable.h"
#include "Scenes/CoinShopScene.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/StarShopScene.h"
#include "support/FlushCounter.h"

#include "engine/SpriteFrame.h"

using namespace engine;

namespace {

// Fixture for tests that open a shop as the first scene and work it through its own buttons.
// SceneStage supplies the 480 x 320 point screen and the fake host that answers for the store.
class ShopSceneTest : public scenetest::SceneStage {
protected:
    // Loads scene `type` at once, without the loading layer, and returns its layer as a T. gtest's
    // ASSERT macros need a function returning void, so a missing layer is reported with EXPECT and
    // the pointer is returned as found.
    template <class T> T* open(int type) {
        enter(type);
        T* scene = sceneLayer<T>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Taps coin pack `pack` and yes in its question.
    static void buyCoins(CoinShopScene* shop, int pack) {
        // The half seconds let the question open and close before the next check or tap. A failed
        // ASSERT here leaves just this helper, not the calling test.
        tapButton(shop->getPackButton(pack));
        stepSeconds(0.5f);
        ASSERT_TRUE(shop->getPackPopup()->getIsOpen());
        tapButton(shop->getPackPopup()->getYesButton());
        stepSeconds(0.5f);
    }
    static std::string text(int message) {
        return GameStringMgr::getInstance()->getGameStr(message, "CommonMsg");
    }
};

TEST_F(ShopSceneTest, TheCoinShopShowsEachPacksStarPrice) {
    CoinShopScene* shop = open<CoinShopScene>(SceneType::CoinShop);
    const int prices[] = {10, 50, 110, 240, 480};
    for (int pack = 0; pack < 5; ++pack) {
        EXPECT_EQ(shop->getPriceReel(pack)->getNumber(), prices[pack]);
        // The buttons stand in one row, 79.5 points apart from 52.5 on: pack 2, for instance, is
        // at 2 x 79.5 + 52.5 = 211.5.
        EXPECT_EQ(shop->getPackButton(pack)->getPosition(), Vec2(pack * 79.5f + 52.5f, 29.f));
    }
    EXPECT_EQ(common()->getCurSceneType(), SceneType::CoinShop);
    EXPECT_FALSE(logged("missing"));
}

TEST_F(ShopSceneTest, CoinPackZeroNeedsTenStars) {
    // Ten stars are exactly the price and nine are one short. With ten, 10 - 10 leaves 0 stars and
    // 500 + 10,000 gives 10,500 coins; the other rows must leave both balances alone.
    const struct {
        int stars;
        bool bought;
    } rows[] = {{10, true}, {9, false}, {0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stars);
        info()->setTotalStarCnt(row.stars);
        info()->setTotalCoinCnt(500);
        CoinShopScene* shop = open<CoinShopScene>(SceneType::CoinShop);
        tapButton(shop->getPackButton(0));
        stepSeconds(0.5f);
        EXPECT_EQ(shop->getPackPopup()->getMessageText(),
                  GameStringMgr::getInstance()->formatGameStr(37, "CommonMsg", "10,000"));
        EXPECT_EQ(shop->getPackPopup()->getPriceReel()->getNumber(), 10);
        // The question opens and takes a yes however few stars there are. Being short shows up
        // afterwards, as message 16 in place of message 38.
        tapButton(shop->getPackPopup()->getYesButton());
        stepSeconds(0.5f);
        EXPECT_EQ(info()->getTotalStarCnt(), row.bought ? 0 : row.stars);
        EXPECT_EQ(info()->getTotalCoinCnt(), row.bought ? 10500 : 500);
        EXPECT_EQ(shop->getStarReel()->getNumber(), info()->getTotalStarCnt());
        EXPECT_EQ(shop->getCoinReel()->getNumber(), info()->getTotalCoinCnt());
        ASSERT_TRUE(shop->getPopupMgr()->getIsOpen());
        EXPECT_EQ(shop->getPopupMgr()->getMessageText(),
                  row.bought ? GameStringMgr::getInstance()->formatGameStr(38, "CommonMsg", "10,000")
                             : text(16));
        // The notice's done button takes the dimmer away.
        tapButton(shop->getPopupMgr()->getDoneButton());
        stepSeconds(0.5f);
        EXPECT_FALSE(shop->isDimmerShown());
        // Ends this row's scene, so that the next open() can again run its scene as the first one.
        director().reset();
    }
}

TEST_F(ShopSceneTest, ACoinPackReportedTwicePaysOnce) {
    info()->setTotalStarCnt(100);
    CoinShopScene* shop = open<CoinShopScene>(SceneType::CoinShop);
    buyCoins(shop, 1);
    // A second yes for the same pack, sent straight to the scene. The first left 50 stars, enough
    // for pack 1 again, so the unchanged balance shows that the repeat was ignored and not refused
    // for lack of stars.
    shop->popupYes(PopupKind::CoinPack);
    EXPECT_EQ(info()->getTotalStarCnt(), 50);
    EXPECT_EQ(info()->getTotalCoinCnt(), 55000);
}

TEST_F(ShopSceneTest, TheStarShopsButtonsCarryThePriceOfTheLanguage) {
    const struct {
        int language;
        char letter;
    } rows[] = {{0, 'u'}, {1, 'u'}, {7, 'k'}, {8, 'u'}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // The string manager is dropped before the language changes, so that texts held for the
        // previous row's language are not used again.
        GameStringMgr::releaseInstance();
        common()->languageCode = row.language;
        StarShopScene* shop = open<StarShopScene>(SceneType::StarShop);
        for (int pack = 0; pack < 5; ++pack) {
            const std::string frame =
                std::string("bn_buy_star_") + row.letter + std::to_string(pack + 1) + ".png";
            EXPECT_EQ(StarShopScene::buttonFrameFor(pack, row.language), frame);
            SpriteFrame* expected = SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
            ASSERT_NE(expected, nullptr) << frame;
            // The sprite is compared with the frame of the expected name by its rectangle in the
            // texture. Pack 0 in language 7, for example, has to show bn_buy_star_k1.png.
            EXPECT_TRUE(shop->getPackButton(pack)->getNormalSprite()->getTextureRect() == expected->getRect())
                << frame;
        }
        director().reset();
    }
}

TEST_F(ShopSceneTest, AStarPurchaseIsCreditedByThePollOnlyWhenTheStoreReportsIt) {
    info()->setTotalStarCnt(3);
    StarShopScene* shop = open<StarShopScene>(SceneType::StarShop);
    tapButton(shop->getPackButton(2));
    // The tap just passes the pack's index to the host. The stars come later, when a poll gets the
    // index back from getConsumedItemType().
    EXPECT_EQ(host.purchases, std::vector<int>{2});
    stepSeconds(1.5f); // declined or still open: nothing comes back
    EXPECT_EQ(info()->getTotalStarCnt(), 3);
    host.consumed.push_back(2);
    stepSeconds(1.1f);
    // Pack 2 is worth 60 stars: 3 + 60 = 63. The fake host drops an answer as it hands it over, so
    // the polls in the two seconds that follow find none.
    EXPECT_EQ(info()->getTotalStarCnt(), 3 + InfoTable::getInstance()->getBuyStarCnt(2));
    EXPECT_EQ(shop->getStarReel()->getNumber(), 63);
    stepSeconds(2.f); // reported once, credited once
    EXPECT_EQ(info()->getTotalStarCnt(), 63);
}

TEST_F(ShopSceneTest, AStarPurchaseReportedAfterTheShopHasGoneIsCreditedWhereThePlayerIs) {
    enter(SceneType::Character);
    SceneLayer* characters = sceneLayer<SceneLayer>();
    tapButton(characters->getStarBuyButton());
    finishChange();
    StarShopScene* shop = sceneLayer<StarShopScene>();
    ASSERT_NE(shop, nullptr);
    tapButton(shop->getPackButton(0));
    tapButton(shop->getPackButton(1));
    EXPECT_EQ(host.purchases, (std::vector<int>{0, 1}));
    back();
    finishChange();
    ASSERT_EQ(common()->getCurSceneType(), SceneType::Character);
    // Both packs were ordered in the shop, which is gone by now. Each call to the host hands over
    // one answer, so a little over two seconds is allowed for two polls.
    host.consumed = {0, 1};
    stepSeconds(2.1f);
    EXPECT_EQ(info()->getTotalStarCnt(), 5 + 27);
    // The layer is looked up again because the way through the shop has replaced the scene that
    // `characters` pointed into.
    EXPECT_EQ(sceneLayer<SceneLayer>()->getStarReel()->getNumber(), 32);
}

TEST_F(ShopSceneTest, TheHeadbandBuildsStarShopAsksTheStoreForNothing) {
    host.headband = true;
    StarShopScene* shop = open<StarShopScene>(SceneType::StarShop);
    // With headband set, isBTVersion() answers true, and the tap that orders a pack in the tests
    // above must not reach purchaseItem().
    tapButton(shop->getPackButton(0));
    EXPECT_TRUE(host.purchases.empty());
}

TEST_F(ShopSceneTest, BackFromAShopGoesWhereTheTripCameFrom) {
    const struct {
        int shop;
        int from;
        int backTo;
    } rows[] = {
        {SceneType::CoinShop, SceneType::Chapter, SceneType::Chapter},
        {SceneType::CoinShop, SceneType::Power, SceneType::Power},
        {SceneType::CoinShop, SceneType::Pet, SceneType::Pet},
        {SceneType::CoinShop, SceneType::Character, SceneType::Character},
        {SceneType::CoinShop, SceneType::Achieve, SceneType::Achieve},
        {SceneType::StarShop, SceneType::Achieve, SceneType::Achieve},
        {SceneType::StarShop, SceneType::CoinShop, SceneType::Main},
        {SceneType::CoinShop, SceneType::Main, SceneType::Main},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.shop) + " from " + std::to_string(row.from));
        // Setting returnSceneType takes the place of a real trip into the shop. Back leads to that
        // scene, except from a star shop reached through the coin shop, which goes to Main and not
        // to another shop.
        common()->returnSceneType = row.from;
        enter(row.shop);
        back();
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), row.backTo);
        director().reset();
    }
}

TEST_F(ShopSceneTest, ThePetSceneToTheCoinShopAndBackKeepsTheTrip) {
    enter(SceneType::Pet);
    tapButton(sceneLayer<SceneLayer>()->getCoinBuyButton());
    finishChange();
    ASSERT_EQ(common()->getCurSceneType(), SceneType::CoinShop);
    tapButton(sceneLayer<SceneLayer>()->getCoinBuyButton()); // the coin shop's own button: nothing
    finishChange();
    // Had the coin shop's own button started another trip, the scene to return to would now be the
    // coin shop, and the way back to the Pet scene would be lost.
    EXPECT_EQ(common()->returnSceneType, SceneType::Pet);
    tapButton(sceneLayer<SceneLayer>()->getBackButton());
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Pet);
}

} // namespace

TEST_F(ShopSceneTest, ACoinPackAndAStarPackAreOneWriteEach) {
    info()->setTotalStarCnt(10);
    CoinShopScene* coins = open<CoinShopScene>(SceneType::CoinShop);
    tapButton(coins->getPackButton(0));
    stepSeconds(0.5f);
    // Counting starts once the question is open, so the flush seen belongs to the yes and what
    // follows it. Two flushes would mean stars and coins saved separately, and a stop between them
    // could keep one change without the other.
    testsupport::FlushCounter flushes;
    tapButton(coins->getPackPopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_EQ(info()->getTotalCoinCnt(), 10000);
    EXPECT_EQ(flushes.take(), 1) << "the stars paid and the coins received";
    director().reset();

    StarShopScene* stars = open<StarShopScene>(SceneType::StarShop);
    tapButton(stars->getPackButton(0));
    // Called for its side effect: writes made while opening the shop and tapping the pack are
    // dropped from the count.
    flushes.take();
    host.consumed.push_back(0);
    stepSeconds(1.1f);
    // The coin pack took all ten stars, so the total now is the star pack's alone.
    EXPECT_EQ(info()->getTotalStarCnt(), InfoTable::getInstance()->getBuyStarCnt(0));
    EXPECT_EQ(flushes.take(), 1) << "the stars bought";
}
