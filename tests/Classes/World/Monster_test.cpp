#include "World/Monster.h"

#include "Classes/World/RunWorldStage.h"

#include "World/PetArm.h"

#include "engine/FileUtils.h"
#include "support/TempDir.h"

#include <fstream>
#include <vector>

namespace {

// A collision file with bodies for monster types 1, 3 and 5 of chapter 1 only.
const char* const kCollisionPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>M_01_01_x</key><string>6</string><key>M_01_01_y</key><string>1</string>
<key>M_01_01_w</key><string>34</string><key>M_01_01_h</key><string>30</string>
<key>M_01_03_x</key><string>4</string><key>M_01_03_y</key><string>0</string>
<key>M_01_03_w</key><string>40</string><key>M_01_03_h</key><string>38</string>
<key>M_01_05_x</key><string>5.5</string><key>M_01_05_y</key><string>0</string>
<key>M_01_05_w</key><string>36</string><key>M_01_05_h</key><string>40</string>
</dict></plist>
)";

class MonsterTest : public ItemStage {
protected:
    void SetUp() override {
        std::ofstream(assetDir.path() + "/CollisionInfo.plist") << kCollisionPlist;
        savedRoot = engine::FileUtils::getInstance().getResourceRoot();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setResourceRoot(assetDir.path());
        engine::FileUtils::getInstance().setSearchPaths({});
        ItemStage::SetUp();
    }
    void TearDown() override {
        ItemStage::TearDown();
        engine::FileUtils::getInstance().setResourceRoot(savedRoot);
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    Monster* addMonster(int type, float x, float y = 76.f) {
        Monster* monster = Monster::create();
        monster->setAnchorPoint(engine::Vec2(0.f, 0.f));
        monster->Create(GameItem::kKindMonster, type, 0, x, y);
        return addItem(monster);
    }
    // The segment tests the hero's contact against every active item each frame.
    void frameTouching(Monster* monster) {
        if (monster->active)
            monster->gotHit();
        frame();
    }

    testsupport::TempDir assetDir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(MonsterTest, BodiesComeFromTheCollisionFileAndAMissingEntryIsLoggedOnce) {
    const struct {
        int chapter;
        int type;
        engine::Rect body; // of a monster at (200, 76)
    } cases[] = {
        {1, 1, {206.f, 77.f, 34.f, 30.f}},  {1, 3, {204.f, 76.f, 40.f, 38.f}},
        {1, 5, {205.5f, 76.f, 36.f, 40.f}}, {1, 2, {200.f, 76.f, 45.f, 45.f}}, // no entry: the default body
        {1, 2, {200.f, 76.f, 45.f, 45.f}},  {0, 0, {208.f, 76.f, 26.f, 40.f}},
        {0, 5, {200.f, 76.f, 45.f, 45.f}},
    };
    for (const auto& c : cases) {
        stage()->curChapter = c.chapter;
        Monster* monster = addMonster(c.type, 200.f);
        EXPECT_EQ(monster->getBodyRect().origin, c.body.origin) << c.chapter << "/" << c.type;
        EXPECT_EQ(monster->getBodyRect().size, c.body.size) << c.chapter << "/" << c.type;
        EXPECT_EQ(monster->subType, c.type);
        EXPECT_EQ(monster->motion, Monster::motionForType(c.type));
    }
    EXPECT_EQ(countLogged("no body for chapter 1, monster type 2"), 1);
    EXPECT_FALSE(logged("chapter 0"));
}

TEST_F(MonsterTest, MotionFollowsTheType) {
    const int motions[] = {Monster::kWalks,          Monster::kStands,         Monster::kStandsShotLate,
                           Monster::kStandsShotLate, Monster::kStandsShotLate, Monster::kWalks};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(Monster::motionForType(type), motions[type]) << type;
}

TEST_F(MonsterTest, AMonsterTouchingTheHeroCostsPointThreeAtMostEveryOneAndAHalfSeconds) {
    MissionMgr::getInstance()->startStage();
    MissionMgr::getInstance()->setInfo(MissionMgr::kindDistance, 1, 1000, 0, true);
    Monster* monster = addMonster(1, 100.f);
    for (int i = 0; i < 60 * 4; ++i)
        frameTouching(monster);
    // At 0, 1.5 and 3.0 seconds.
    EXPECT_EQ(hero.hits, (std::vector<float>{-0.3f, -0.3f, -0.3f}));
    EXPECT_TRUE(monster->active);                        // hurting does not take it out of play
    EXPECT_FALSE(MissionMgr::getInstance()->isActive()); // a no-damage mission is lost
    // Paused with its segment, the re-arm waits.
    monster->pauseScheduleAction();
    for (int i = 0; i < 60 * 3; ++i)
        frameTouching(monster);
    EXPECT_EQ(hero.hits.size(), 3u);
}

TEST_F(MonsterTest, WhileMonstersBreakOnContactATouchBreaksItInstead) {
    Monster* monster = addMonster(1, 100.f);
    frame(); // borrows its picture
    ASSERT_TRUE(monster->poolSpriteLinked);
    powers->setPowerPack(5, -1.f); // the star
    EXPECT_TRUE(monster->gotHit());
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_FALSE(monster->active);
    EXPECT_TRUE(monster->hit);
    EXPECT_EQ(plays(5), 1u);
    EXPECT_EQ(effectPool->countFree(SpriteMgr::kBurst), 4);
    frame();
    EXPECT_EQ(effectPool->countFree(SpriteMgr::kMonsterPoolBase + 1), 6);
    // A monster without a picture yet does not break (nothing on screen to burst).
    Monster* unseen = addMonster(1, 900.f);
    unseen->breakMonster();
    EXPECT_TRUE(unseen->active);
}

TEST_F(MonsterTest, AWalkingMonsterStartsWithinFiveHundredSixtyPointsAndClosesInFaster) {
    stage()->curSpeed = 1.5f;
    Monster* walker = addMonster(5, 0.f);
    // The hero stands at x 80: the monster starts once its screen x is below 640.
    segment->setPosition(641.f, 0.f);
    frame();
    EXPECT_EQ(walker->walking, 0);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 0.f);
    segment->setPosition(639.f, 0.f);
    frame();
    EXPECT_EQ(walker->walking, 1);
    const float x = walker->getPositionX();
    frame();
    EXPECT_NEAR(walker->getPositionX(), x - 200.f * 1.5f / 60.f, 0.001f);
    // Types that stand never walk.
    Monster* stander = addMonster(1, 0.f);
    frame();
    EXPECT_FLOAT_EQ(stander->getPositionX(), 0.f);
    // The next pass starts it from home again.
    walker->refresh();
    EXPECT_EQ(walker->walking, 0);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 0.f);
}

TEST_F(MonsterTest, PetArmsShootMonstersAheadOfTheHeroAtMostFourAtATime) {
    std::vector<PetArm*> arms;
    for (int i = 0; i < 4; ++i) {
        PetArm* arm = PetArm::create();
        arm->Create(0, 50.f, 200.f, 16.f, 16.f);
        scene->addChild(arm);
        stage()->petArms[i] = arm;
        arms.push_back(arm);
    }
    powers->setPowerPack(14, -1.f);
    // Ahead of the hero (x 80) and left of 450: five standing monsters, one behind the hero, one
    // too far right, and one that wakes late standing right of the middle.
    std::vector<Monster*> ahead;
    for (int i = 0; i < 5; ++i)
        ahead.push_back(addMonster(1, 120.f + 60.f * i));
    Monster* behind = addMonster(1, 60.f);
    Monster* farRight = addMonster(1, 455.f);
    Monster* late = addMonster(3, 300.f);
    frame(); // pictures
    frame();
    int targeted = 0;
    for (Monster* m : ahead)
        targeted += m->targeted ? 1 : 0;
    EXPECT_EQ(targeted, 4);
    EXPECT_FALSE(behind->targeted);
    EXPECT_FALSE(farRight->targeted);
    EXPECT_FALSE(late->targeted);
    EXPECT_EQ(plays(4), 4u);
    for (PetArm* arm : arms)
        EXPECT_FALSE(arm->isShootable());
    // The arms fly (at 800 points a second) and break their monsters; the fifth is shot next.
    for (int i = 0; i < 60; ++i) {
        for (PetArm* arm : arms)
            arm->tick(kFrameSeconds);
        frame();
    }
    for (Monster* m : ahead)
        EXPECT_FALSE(m->active);
    // The late waker is shot once it stands in the left half of the screen.
    late->setPositionX(239.f);
    frame();
    EXPECT_TRUE(late->targeted);
}

TEST_F(MonsterTest, AMonsterTypeWithoutPicturesIsLoggedOnceAndStaysOutOfPlay) {
    // Chapter 1 has pictures for types 1 to 5 only.
    for (int i = 0; i < 3; ++i) {
        Monster* ghost = addMonster(7, 100.f + 10.f * i);
        frame();
        EXPECT_FALSE(ghost->active);
        EXPECT_FALSE(ghost->gotHit());
    }
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_EQ(countLogged("monster type 7 has no pictures in chapter 1"), 1);
}

} // namespace
