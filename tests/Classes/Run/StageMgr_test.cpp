/*
 * Checks the state of a single run as StageMgr holds it: distance in pixels and metres, life, the
 * items chosen before the start, and the hand-over to a replacement hero. Stored choices go in
 * through info(), and a case then calls startStage or relaunch() before it reads the stage back,
 * mostly through public fields. Most cases write those fields directly, so no scene or real hero
 * has to exist. StageMgr and GameCommon are singletons, so what one step leaves in them is what
 * the next step sees, and the order of the calls matters.
 */
#include "Classes/Progress/ProgressTestFixture.h"
#include "Classes/World/StandInHero.h"

#include <array>

namespace {

using StageMgrTest = FreshRecordTest;

// Nothing here calls startStage, so the three choices must already be in the stage after
// relaunch(). The speed is 1.0 at that point; the reset case further down expects 1.2 once
// startStage has run.
TEST_F(StageMgrTest, StartsFromTheStoredSelections) {
    info()->setCharacterOpen(2);
    info()->setPetOpen(4);
    info()->setChapterOpen(3);
    info()->setCharNum(2);
    info()->setPetNum(4);
    info()->setChapterNum(3);
    relaunch();
    EXPECT_EQ(stage()->charNum, 2);
    EXPECT_EQ(stage()->petNum, 4);
    EXPECT_EQ(stage()->getCurChapter(), 3);
    EXPECT_FLOAT_EQ(stage()->getCurSpeed(), 1.0f);
}

TEST_F(StageMgrTest, MetersTruncateAtFourPixelsEach) {
    // The fraction is dropped, not rounded: 3.99 / 4 is 0.9975 and gives 0, 401 / 4 is 100.25 and
    // gives 100. The last row divides exactly, 123456 / 4 = 30864.
    const struct {
        float pixels;
        int meters;
    } cases[] = {{0, 0}, {3.99f, 0}, {4, 1}, {399, 99}, {400, 100}, {401, 100}, {123456, 30864}};
    for (const auto& c : cases) {
        // Clears the distance of the previous row. Without it the rows would add up: by the fourth
        // one 3.99 + 4 + 399 pixels would read 101 metres instead of 99.
        stage()->startStage();
        stage()->addMovePixel(c.pixels, false);
        EXPECT_EQ(stage()->getMeter(), c.meters) << c.pixels;
        // This getter returns a float, yet it is expected to hold whole metres too, and to count
        // moves made outside fever.
        EXPECT_FLOAT_EQ(stage()->getMeterForFeverGameVersion(), static_cast<float>(c.meters)) << c.pixels;
    }
}

TEST_F(StageMgrTest, FeverDistanceCountsOnlyDuringFeverWhenAsked) {
    StageMgr* run = stage();
    run->startStage();
    run->addMovePixel(100, true); // not in fever
    run->isFever = true;
    run->addMovePixel(40, false); // in fever, but not a fever-bridge move
    run->addMovePixel(60, true);
    // All three moves count towards both totals, 100 + 40 + 60 = 200. The fever distance takes
    // only the last 60, because it needs isFever and the second argument together.
    EXPECT_FLOAT_EQ(run->movePixel, 200);
    EXPECT_FLOAT_EQ(run->feverGameMovePixel, 200);
    EXPECT_FLOAT_EQ(run->getFeverMeterPixel(), 60);
}

TEST_F(StageMgrTest, LifeChangesStayWithinTheGauge) {
    StageMgr* run = stage();
    run->startStage();
    run->setPowerMgr(nullptr);
    ASSERT_FLOAT_EQ(run->maxLife, 100);
    // The rows run on from one another, each rate being a share of 100: 100 - 30 = 70, + 10 = 80,
    // + 50 stops at 100, - 25 = 75, - 200 stops at 0. From 0 the life can rise again to 20, since
    // neither isRunOver nor isHeroDead is set.
    const struct {
        float rate;
        float lifeAfter;
    } steps[] = {{-0.3f, 70}, {0.1f, 80}, {0.5f, 100}, {-0.25f, 75}, {-2.0f, 0}, {0.2f, 20}};
    for (const auto& s : steps) {
        run->addLifeBy(s.rate);
        EXPECT_FLOAT_EQ(run->life, s.lifeAfter) << s.rate;
    }
    EXPECT_FLOAT_EQ(run->getCurLifeRate(), 0.2f);
}

TEST_F(StageMgrTest, LifeUsesTheDefaultLifeWithoutTheBonus) {
    info()->setCharacterOpen(1);
    info()->setCharNum(1);
    // The bonus of 50 raises the gauge from 120 to 170, but a rate still refers to 120: -0.5 takes
    // 60 and leaves 110, where half of the whole gauge would leave 85.
    table()->setBonusLife(50);
    StageMgr* run = stage();
    run->startStage();
    run->setPowerMgr(nullptr);
    EXPECT_FLOAT_EQ(run->maxLife, 170);
    EXPECT_FLOAT_EQ(run->life, 170);
    run->addLifeBy(-0.5f); // half of 120, not of 170
    EXPECT_FLOAT_EQ(run->life, 110);
}

TEST_F(StageMgrTest, LifeIsFrozenOnceTheRunIsOverOrTheHeroIsDead) {
    StageMgr* run = stage();
    run->startStage();
    run->setPowerMgr(nullptr);
    run->isRunOver = true;
    run->addLifeBy(-0.5f);
    EXPECT_FLOAT_EQ(run->life, 100);
    // The first flag is cleared before the second is set, so each is shown to freeze the life by
    // itself.
    run->isRunOver = false;
    run->isHeroDead = true;
    run->addLifeBy(-0.5f);
    EXPECT_FLOAT_EQ(run->life, 100);
    // A new start clears isHeroDead, and the same loss that was ignored twice now takes 50.
    run->startStage();
    run->addLifeBy(-0.5f);
    EXPECT_FLOAT_EQ(run->life, 50);
}

// One stock of items and what checkPurchasedItems makes of it: `result` is its return value and
// `used` the flags it leaves in purchasedItems, both indexed by item number.
struct ItemCase {
    const char* name;
    std::array<int, 8> stock;
    bool character1Open;
    bool character2Open;
    bool result;
    std::array<bool, 8> used;
};

TEST_F(StageMgrTest, PreRunItemChoice) {
    // The check returns false only in the rows that hold both item 0 (dash) and item 6 (star), and
    // even then both are flagged. Item 5 (replacement) is flagged only when character 1 or 2 is
    // open. An empty `used` means eight times false.
    const ItemCase cases[] = {
        {"none", {0, 0, 0, 0, 0, 0, 0, 0}, false, false, true, {}},
        {"dash only",
         {1, 0, 0, 0, 0, 0, 0, 0},
         false,
         false,
         true,
         {true, false, false, false, false, false, false, false}},
        {"star only",
         {0, 0, 0, 0, 0, 0, 2, 0},
         false,
         false,
         true,
         {false, false, false, false, false, false, true, false}},
        {"dash and star",
         {1, 0, 0, 0, 0, 0, 1, 0},
         false,
         false,
         false,
         {true, false, false, false, false, false, true, false}},
        {"replacement, nobody to replace with", {0, 0, 0, 0, 0, 3, 0, 0}, false, false, true, {}},
        {"replacement with character 2",
         {0, 0, 0, 0, 0, 3, 0, 0},
         false,
         true,
         true,
         {false, false, false, false, false, true, false, false}},
        {"replacement with character 1",
         {0, 0, 0, 0, 0, 1, 0, 0},
         true,
         false,
         true,
         {false, false, false, false, false, true, false, false}},
        {"everything",
         {1, 1, 1, 1, 1, 1, 1, 1},
         true,
         true,
         false,
         {true, true, true, true, true, true, true, true}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stock is added to the record and characters are opened in it, so without a fresh record
        // the counts and open characters of earlier rows would carry over.
        startOver();
        for (int item = 0; item < 8; ++item)
            info()->addPurchasedItemCnt(item, c.stock[item]);
        if (c.character1Open)
            info()->setCharacterOpen(1);
        if (c.character2Open)
            info()->setCharacterOpen(2);
        stage()->startStage();
        EXPECT_EQ(stage()->checkPurchasedItems(), c.result);
        for (int item = 0; item < 8; ++item)
            EXPECT_EQ(stage()->purchasedItems[item], c.used[item]) << "item " << item;
        // Choosing consumes nothing.
        for (int item = 0; item < 8; ++item)
            EXPECT_EQ(info()->getPurchasedItemCnt(item), c.stock[item]);
    }
}

TEST_F(StageMgrTest, StartStageResetsTheRunAndKeepsTheChoices) {
    StageMgr* run = stage();
    run->curSpeed = 3.7f;
    run->coinCnt = 50;
    run->movePixel = 10;
    run->feverMovePixel = 11;
    run->feverGameMovePixel = 12;
    run->feverLength = 900;
    run->feverBridgeWidth = 800;
    // Each field gets a value that differs from the one a new run starts with, so a field the
    // reset forgot would show up below. deathSoundArmed therefore goes to false and bridgeDir to
    // 1, as they start at true and -1.
    run->isPaused = run->isRunOver = run->isContinuing = run->isFever = true;
    run->useReplacementHero = run->isHeroDead = run->doubleCoins = run->doubleExp = true;
    run->deathSoundArmed = false;
    run->bridgeDir = 1.0f;
    run->purchasedItems.fill(true);
    run->petNum = 0;
    run->startStage();
    EXPECT_FLOAT_EQ(run->getCurSpeed(), 1.2f);
    EXPECT_EQ(run->coinCnt, 0);
    EXPECT_FLOAT_EQ(run->movePixel, 0);
    EXPECT_FLOAT_EQ(run->feverMovePixel, 0);
    EXPECT_FLOAT_EQ(run->feverGameMovePixel, 0);
    EXPECT_FALSE(run->isPaused || run->isRunOver || run->isContinuing || run->isFever);
    EXPECT_FALSE(run->useReplacementHero || run->isHeroDead || run->doubleCoins || run->doubleExp);
    EXPECT_TRUE(run->deathSoundArmed);
    EXPECT_FLOAT_EQ(run->bridgeDir, -1.0f);
    for (bool used : run->purchasedItems)
        EXPECT_FALSE(used);
    EXPECT_EQ(run->hero, nullptr);
    EXPECT_EQ(run->replacementHero, nullptr);
    // Kept from run to run.
    EXPECT_FLOAT_EQ(run->feverLength, 900);
    // Both fever bridge measures survive the reset, unlike the distances covered.
    EXPECT_FLOAT_EQ(run->feverBridgeWidth, 800);
}

TEST_F(StageMgrTest, ReplacementBecomesTheCurrentHero) {
    StandInHero firstHero(0);
    StandInHero secondHero(2);
    firstHero.layer->setPosition(70.f, 120.f);
    // The height of 320 fixes where the replacement appears: y = 330 is 10 above the top edge,
    // while x = 70 is taken from the first hero.
    GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
    StageMgr* run = stage();
    run->startStage();
    run->hero = &firstHero;
    run->replacementHero = &secondHero;
    EXPECT_EQ(run->getCurHeroInterface(), &firstHero);
    // A stand-in is no Hero.
    EXPECT_EQ(run->getCurHero(), nullptr);
    run->replaceHero();
    EXPECT_TRUE(run->useReplacementHero);
    EXPECT_EQ(run->getCurHeroInterface(), &secondHero);
    // It drops in from just above the screen, where the first hero runs.
    EXPECT_FLOAT_EQ(secondHero.layer->getPositionX(), 70.f);
    EXPECT_FLOAT_EQ(secondHero.layer->getPositionY(), 330.f);
    // In the run the running hero's character answers; outside it the chosen one, stale pointers or not.
    run->charNum = 1;
    GameCommon::getInstance()->setCurSceneType(SceneType::Game);
    EXPECT_EQ(run->getCurHeroNum(), 2);
    GameCommon::getInstance()->setCurSceneType(SceneType::Power);
    EXPECT_EQ(run->getCurHeroNum(), 1);
    run->releaseStage();
    EXPECT_EQ(run->hero, nullptr);
    EXPECT_EQ(run->getCurHeroInterface(), nullptr);
    GameCommon::getInstance()->setCurSceneType(SceneType::Game);
    EXPECT_EQ(run->getCurHeroNum(), 1);
}

TEST_F(StageMgrTest, PetArmsOutsideTheFourReadNone) {
    // No arm has been set, so index 0 reads null as well; 4 and -1 test the bounds on either side.
    EXPECT_EQ(stage()->getPetArm(0), nullptr);
    EXPECT_EQ(stage()->getPetArm(4), nullptr);
    EXPECT_EQ(stage()->getPetArm(-1), nullptr);
}

} // namespace
