/*
 * Touches special items through gotHit and checks what follows: the power pack, the sound, the
 * mission and achievement counts, and the borrowed picture. An item is built by makeItem, then
 * addItem puts it in the segment and refreshes it, which decides whether it appears. Packs live in
 * the power manager that all items share, so a running pack changes what the next item does, and
 * tests needing a clean start replace the manager.
 */
#include "World/SPItem.h"

#include "Classes/World/RunWorldStage.h"

#include "Progress/AchieveMgr.h"

namespace {

using SPItemTest = ItemStage;

SPItem* makeItem(int type, float x = 100.f, float y = 100.f) {
    SPItem* item = SPItem::create();
    item->setAnchorPoint(engine::Vec2(0.f, 0.f));
    item->Create(type, 0, x, y, 34.f, 34.f);
    return item;
}

TEST_F(SPItemTest, EachTypeStartsItsPackAndCountsForItsAchievement) {
    const struct {
        int type;
        int powerThatShows; // a flag only this type's pack turns on
        int status;
    } items[] = {
        {1, 0, PowerMgr::kStatusNone},       {2, 28, PowerMgr::kStatusNone},
        {3, 29, PowerMgr::kStatusItemPower}, {4, 34, PowerMgr::kStatusItemPower},
        {5, 14, PowerMgr::kStatusItemPower}, {6, 32, PowerMgr::kStatusItemPower},
    };
    for (const auto& c : items) {
        // A fresh manager for each type, because a pack left running by the previous item would
        // keep types 3 to 6 from starting theirs.
        powers->removeFromParent();
        powers = addPowerMgr();
        // The record and the audio calls carry over between rounds, so both are checked as
        // differences from here.
        const int counted = info()->getAccumItemCnt(c.type);
        const size_t sounds = plays(2);
        SPItem* item = addItem(makeItem(c.type));
        EXPECT_EQ(item->kind, GameItem::kKindSpecial);
        EXPECT_TRUE(item->gotHit());
        // The second touch is refused, and the single sound and single count below show that it
        // had no effect either.
        EXPECT_FALSE(item->gotHit());
        EXPECT_TRUE(powers->peekPower(c.powerThatShows)) << c.type;
        EXPECT_EQ(powers->getStatus(), c.status) << c.type;
        EXPECT_EQ(plays(2), sounds + 1) << c.type;
        EXPECT_EQ(info()->getAccumItemCnt(c.type), counted + 1) << c.type;
    }
    // The life item heals half the default life when the hero reads its power.
    stage()->life = 10.f;
    powers->removeFromParent();
    powers = addPowerMgr();
    stage()->life = 10.f;
    addItem(makeItem(1))->gotHit();
    // isPowerOn is the read that applies the heal, whereas peekPower only looks. With a default
    // life of 100, life would go from 10 to 60.
    ASSERT_TRUE(powers->isPowerOn(0));
    EXPECT_FLOAT_EQ(stage()->life, 10.f + 0.5f * static_cast<float>(table()->getCurDefaultLife()));
}

TEST_F(SPItemTest, APowerItemTouchedWhileAPackRunsIsCollectedButStartsNothing) {
    MissionMgr::getInstance()->startStage();
    MissionMgr::getInstance()->setInfo(MissionMgr::kindCollect, 1, 5, 4, false);
    powers->setPowerPack(4, -1.f); // the shield runs
    powers->isPowerOn(14);
    SPItem* dash = addItem(makeItem(4));
    // Taken after the shield has started, so any later difference could come only from the dash
    // item.
    const float speed = stage()->curSpeed;
    EXPECT_TRUE(dash->gotHit());
    EXPECT_FALSE(dash->active);
    // The mission counts the touch itself, while the achievement count further down stays at 0
    // because no pack was started.
    EXPECT_EQ(MissionMgr::getInstance()->getCount(), 1);
    EXPECT_EQ(plays(2), 1u);
    EXPECT_FALSE(powers->peekPower(34));
    EXPECT_FLOAT_EQ(stage()->curSpeed, speed);
    EXPECT_EQ(info()->getAccumItemCnt(4), 0);
    // On the segment's next pass it does not appear while the pack still runs; types 1 and 2 do.
    EXPECT_FALSE(dash->refresh());
    EXPECT_FALSE(dash->active);
    SPItem* clouds = addItem(makeItem(2));
    EXPECT_TRUE(clouds->active);
    EXPECT_TRUE(clouds->gotHit());
    EXPECT_TRUE(powers->peekPower(28));
    // Once the pack is over it comes back.
    stepSeconds(table()->getCurDuration(5) + 0.1f);
    EXPECT_TRUE(dash->refresh());
    EXPECT_TRUE(dash->active);
}

TEST_F(SPItemTest, AnItemBorrowsThePictureOfItsType) {
    for (int type = 1; type <= 6; ++type) {
        SPItem* item = addItem(makeItem(type, 40.f * type));
        // The picture is borrowed during a frame, not on creation, so one has to run before
        // poolSprite is checked.
        frame();
        ASSERT_NE(item->poolSprite, nullptr) << type;
        EXPECT_EQ(static_cast<PoolAnimLayer*>(item->poolSprite)->poolType, SpriteMgr::kItemPoolBase + type);
    }
}

TEST_F(SPItemTest, AnAchievementAlreadyClearedCountsNoFurther) {
    // The life item's achievement (1000 of them) is one pick-up away; that one clears it.
    AchieveMgr* achievements = AchieveMgr::getInstance();
    // 999 plus the next pick-up reaches the 1000 that clears achievement 0, which belongs to item
    // type 1.
    info()->addAccumItemCnt(1, 999);
    ASSERT_FALSE(achievements->isClear(0));
    addItem(makeItem(1))->gotHit();
    ASSERT_TRUE(achievements->isClear(0));
    const int counted = info()->getAccumItemCnt(1);
    addItem(makeItem(1))->gotHit();
    EXPECT_EQ(info()->getAccumItemCnt(1), counted);
}

TEST_F(SPItemTest, AnUnknownTypeIsLoggedOnceAndStartsNothing) {
    // 0 and 7 lie just outside the known types 1 to 6, and the repeated 7 shows that a second item
    // of the same type adds no log line.
    for (int type : {0, 7, 7}) {
        SPItem* item = addItem(makeItem(type));
        frame();
        EXPECT_EQ(item->poolSprite, nullptr);
        // An unknown type can still be collected, though no power is switched on.
        EXPECT_TRUE(item->gotHit());
    }
    for (int n = 0; n < PowerMgr::powerCount; ++n)
        EXPECT_FALSE(powers->peekPower(n)) << n;
    EXPECT_EQ(countLogged("special item type 7 "), 1);
}

} // namespace
