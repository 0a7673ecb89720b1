/*
 * Checks the numbers InfoTable hands out, from fixed prices and unlock levels to values that
 * depend on the player's record or the current run. Fixed tables are compared row by row with the
 * expected figures. For the rest, a test first stores levels through InfoMgr or picks a character
 * and pet on StageMgr, then queries the table, so setup has to come before the query. The last two
 * tests cover the item counts and characteristic levels that InfoTable caches, and when those
 * follow the record. State set by one row stays for the next rows of the same test.
 */
#include "Classes/Progress/ProgressTestFixture.h"

namespace {

using InfoTableTest = FreshRecordTest;

// The step between levels changes at each band edge, so the rows pair the last level of one band
// with the first of the next. Up to level 9 a level adds 200 (400 + 8 x 200 = 2000), then level 10
// adds 400 and gives 2400. Level 100 breaks the pattern with a jump of 4000. Just outside the
// range, 0 and 101 must give -1.
TEST_F(InfoTableTest, ExperienceCurveAtItsBandEdges) {
    const struct {
        int level;
        int cutLine;
    } cases[] = {
        {-1, -1},    {0, -1},     {1, 400},    {2, 600},      {9, 2000},   {10, 2400},
        {24, 8000},  {25, 8600},  {34, 14000}, {35, 14800},   {49, 26000}, {50, 27000},
        {59, 36000}, {60, 37200}, {69, 48000}, {70, 49400},   {79, 62000}, {80, 63600},
        {89, 78000}, {90, 79800}, {99, 96000}, {100, 100000}, {101, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table()->getLevelUpgradeCutLine(c.level), c.cutLine) << "level " << c.level;
}

// Packs 5 and -1 lie just outside the table and must answer 0 from every getter. Pack 0 also has a
// 0 in its last column, so a price of 0 alone does not mark an unknown pack.
TEST_F(InfoTableTest, ShopPacksWithKoreanAndOtherPrices) {
    const struct {
        int pack;
        int coins;
        int coinCostStars;
        int stars;
        int wonPrice;
        int otherPrice;
    } cases[] = {
        {0, 10000, 10, 5, 1100, 0},
        {1, 55000, 50, 27, 5500, 4},
        {2, 132000, 110, 60, 11000, 9},
        {3, 312000, 240, 180, 29700, 26},
        {4, 720000, 480, 340, 49500, 44},
        {5, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0},
    };
    GameCommon* common = GameCommon::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        EXPECT_EQ(table()->getBuyCoinCnt(c.pack), c.coins);
        EXPECT_EQ(table()->getBuyCoinCost(c.pack), c.coinCostStars);
        EXPECT_EQ(table()->getBuyStarCnt(c.pack), c.stars);
        // The price is chosen by the language code at the moment of the call, so one pack can be
        // asked three times in a row. Code 7 selects the won price; 0 and its neighbour 8 must
        // both give the other one.
        common->languageCode = 7;
        EXPECT_EQ(table()->getBuyStarCost(c.pack), c.wonPrice);
        common->languageCode = 0;
        EXPECT_EQ(table()->getBuyStarCost(c.pack), c.otherPrice);
        common->languageCode = 8;
        EXPECT_EQ(table()->getBuyStarCost(c.pack), c.otherPrice);
    }
}

TEST_F(InfoTableTest, CharacteristicFeesAndScreenLevels) {
    const struct {
        int character;
        int kind;
        int level;
        // The fee is the kind's base times (character + 1), plus a step per level of 500, 700 or
        // 1200 for characters 0, 1 and 2. Character 1, kind 2 at level 3 gives 1000 x 2 + 700 x 3
        // = 4100. At the top level the fee is 0.
        int fee;
        // Counted from the kind's own minimum, so character 1's kind 2, which starts at level 3,
        // shows 0 there. The top level shows 9 whatever the span: level 5 of 1 to 5 gives 9, not
        // 4.
        int screenLevel;
        bool upgradable;
    } cases[] = {
        {1, 6, 4, 8400, 3, true}, // 2800 x 2 + 700 x 4
        {0, 1, 1, 1900, 0, true}, // 1400 + 500
        {0, 2, 1, 1500, 0, true},  {0, 2, 4, 3000, 3, true}, {0, 2, 5, 0, 9, false},
        {1, 2, 3, 4100, 0, true},  {1, 5, 7, 0, 9, false},   {2, 2, 6, 10200, 0, true}, // 1000 x 3 + 1200 x 6
        {2, 4, 1, 13800, 0, true}, {2, 1, 10, 0, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "character " << c.character << " kind " << c.kind << " level " << c.level);
        // The level is written through InfoMgr and read back through InfoTable, so each row also
        // proves that the table's copy follows the write.
        info()->setCharacteristicLevel(c.character, c.kind, c.level);
        EXPECT_EQ(table()->getCharacteristicLevel(c.character, c.kind), c.level);
        EXPECT_EQ(table()->getUpgradeCoinFee(c.character, c.kind), c.fee);
        EXPECT_EQ(table()->getCharacteristicLevelForScreen(c.character, c.kind), c.screenLevel);
        EXPECT_EQ(table()->isCharacteristicUpgradable(c.character, c.kind), c.upgradable);
    }
}

// Kinds 2, 3 and 5 span five levels whose start moves with the character: 1 to 5, 3 to 7 and 6 to
// 10. A kind the character lacks, or one outside 1 to 6, must report a range of 0 to 0.
TEST_F(InfoTableTest, CharactersHaveTheirOwnKindsAndRanges) {
    const struct {
        int character;
        int kind;
        bool has;
        int minLevel;
        int maxLevel;
    } cases[] = {
        {0, 1, true, 1, 10}, {0, 2, true, 1, 5},  {0, 3, true, 1, 5},  {0, 4, false, 0, 0},
        {0, 5, true, 1, 5},  {0, 6, false, 0, 0}, {1, 1, true, 1, 10}, {1, 2, true, 3, 7},
        {1, 3, true, 3, 7},  {1, 4, false, 0, 0}, {1, 5, true, 3, 7},  {1, 6, true, 1, 10},
        {2, 1, true, 1, 10}, {2, 2, true, 6, 10}, {2, 3, true, 6, 10}, {2, 4, true, 1, 10},
        {2, 5, true, 6, 10}, {2, 6, false, 0, 0}, {0, 0, false, 0, 0}, {2, 7, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " kind " << c.kind);
        EXPECT_EQ(table()->isCharacteristic(c.character, c.kind), c.has);
        EXPECT_EQ(table()->getCharacteristicMinLevel(c.character, c.kind), c.minLevel);
        EXPECT_EQ(table()->getCharacteristicMaxLevel(c.character, c.kind), c.maxLevel);
    }
}

TEST_F(InfoTableTest, CharacteristicValuesByLevel) {
    // Indexed by level. Levels 0 and 1 both give 0, then each level adds 3 up to 18 at level 7 and
    // 4 after that.
    const float lifeSaving[] = {0, 0, 3, 6, 9, 12, 15, 18, 22, 26, 30};
    for (int level = 0; level <= 10; ++level) {
        EXPECT_FLOAT_EQ(table()->getCharacteristicDuration(1, level), lifeSaving[level]);
        // The lookup takes kind and level alone and ignores which levels a character can have.
        // Level 0 has to work too: it yields the 5 seconds used when the running character lacks
        // the kind.
        for (int kind = 2; kind <= 6; ++kind)
            EXPECT_FLOAT_EQ(table()->getCharacteristicDuration(kind, level), 5.0f + 0.5f * level);
    }
}

// The result is the kind's duration at the stored level plus the pet's bonus, which counts only
// for the pet's own kind: pet 2 for kind 5, 3 for 3, 4 for 6 and 5 for 4.
TEST_F(InfoTableTest, CurDurationOfTheRunningCharacterWithThePetBonus) {
    const struct {
        int character;
        int kind;
        int kindLevel; // 0: the character lacks the kind
        int pet;
        int petLevel;
        float seconds;
    } cases[] = {
        {0, 2, 3, 0, 1, 6.5f},   // character 0, kind 2 at level 3
        {0, 3, 1, 3, 4, 8.0f},   // 5.5 + pet 3's 2.5 at level 4
        {0, 3, 1, 2, 4, 5.5f},   // pet 2 lengthens the shield, not the magnet
        {0, 5, 2, 2, 1, 7.0f},   // 6 + pet 2's 1 at level 1
        {0, 4, 0, 0, 1, 5.0f},   // character 0 has no kind 4: the level-0 value
        {0, 4, 0, 5, 2, 6.5f},   // ... plus pet 5's 1.5
        {1, 6, 10, 4, 8, 15.0f}, // 10 + pet 4's 5 at level 8
        {0, 6, 0, 4, 1, 6.0f},   // 5 + 1
        {0, 1, 1, 0, 1, 0.0f},   // life saving at level 1
        {2, 1, 10, 3, 8, 30.0f}, // no pet adds to life saving
        {2, 4, 7, 1, 8, 8.5f},   // pet 1 has no bonus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "character " << c.character << " kind " << c.kind << " pet " << c.pet);
        // A kind the character lacks has no level to store, so those rows skip the write and rely
        // on the level-0 value.
        if (c.kindLevel > 0)
            info()->setCharacteristicLevel(c.character, c.kind, c.kindLevel);
        // Set in every row because an earlier row may have left the same pet at another level; pet
        // 2 goes from 4 back to 1.
        info()->setPetLevel(c.pet, c.petLevel);
        stage()->charNum = c.character;
        stage()->petNum = c.pet;
        EXPECT_FLOAT_EQ(table()->getCurDuration(c.kind), c.seconds);
    }
}

TEST_F(InfoTableTest, PetTablesAtGivenLevels) {
    const struct {
        int pet;
        int level;
        float actTerm;
        float duration;
        float plus;
        int coinToReach;
        int starToReach;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {0, 1, 27, 4, 0, 0, 0},
        {0, 2, 25, 4.5f, 0, 1000, 1},
        {0, 8, 13, 7.5f, 0, 4000, 3},
        {1, 1, 30, 0, 0, 0, 0},
        {1, 5, 22, 0, 0, 5000, 4},
        {1, 8, 16, 0, 0, 8000, 4},
        {2, 1, 27, 5, 1, 0, 0},
        {2, 3, 23, 6, 2, 4000, 5},
        {2, 8, 13, 8.5f, 5, 9000, 8},
        {3, 2, 28, 5.5f, 1.5f, 4000, 7},
        {3, 8, 16, 8.5f, 5, 10000, 10},
        {4, 4, 21, 6.5f, 2.5f, 7000, 10},
        {4, 7, 15, 8, 4, 10000, 11},
        {5, 6, 17, 7.5f, 3.5f, 11000, 16},
        {5, 8, 13, 8.5f, 5, 13000, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pet " << c.pet << " level " << c.level);
        EXPECT_FLOAT_EQ(table()->getPetActTerm(c.pet, c.level), c.actTerm);
        EXPECT_FLOAT_EQ(table()->getPetDuration(c.pet, c.level), c.duration);
        EXPECT_FLOAT_EQ(table()->getPetPlusDuration(c.pet, c.level), c.plus);
        if (c.level >= 2) {
            // The price of a level is asked at the level below it.
            info()->setPetLevel(c.pet, c.level - 1);
            EXPECT_EQ(table()->getPetUpgradeCoin(c.pet), c.coinToReach);
            EXPECT_EQ(table()->getPetUpgradeStar(c.pet), c.starToReach);
        }
        // Level 0 is passed only as an argument and never stored. For the others this also undoes
        // the lower level set for the price check.
        if (c.level >= 1) {
            info()->setPetLevel(c.pet, c.level);
            EXPECT_EQ(table()->getPetLevel(c.pet), c.level);
            EXPECT_FLOAT_EQ(table()->getPetActTerm(c.pet), c.actTerm);
            // With one argument the bonus is included, with two it is not: pet 3 at level 8 gives
            // 8.5 + 5 = 13.5 here but 8.5 above.
            EXPECT_FLOAT_EQ(table()->getPetDuration(c.pet), c.duration + c.plus);
            EXPECT_FLOAT_EQ(table()->getPetPlusDuration(c.pet), c.plus);
        }
    }
}

TEST_F(InfoTableTest, StoredPetLevelAndThePetOfTheRun) {
    // Nothing has been stored yet, so this also pins the starting level of a pet to 1.
    EXPECT_FLOAT_EQ(table()->getPetDuration(2), 6.0f); // 5 + 1 at level 1
    EXPECT_FLOAT_EQ(table()->getPetDuration(2, 1), 5.0f);
    EXPECT_EQ(table()->getPetUpgradeCoin(0), 1000);
    EXPECT_EQ(table()->getPetUpgradeStar(0), 1);
    // A pet at its top level has no next price.
    info()->setPetLevel(5, 8);
    EXPECT_EQ(table()->getPetUpgradeCoin(5), 0);
    EXPECT_EQ(table()->getPetUpgradeStar(5), 0);

    info()->setPetLevel(3, 4);
    // The getCurPet calls take the pet from the stage and its level from the record, so both must
    // be set first.
    stage()->petNum = 3;
    EXPECT_FLOAT_EQ(table()->getCurPetActTerm(), 24.0f);
    EXPECT_FLOAT_EQ(table()->getCurPetDuration(), 6.5f + 2.5f);
}

TEST_F(InfoTableTest, OpeningPricesAndUnlockLevels) {
    const struct {
        int number;
        int petLevel, petCoins;
        int chapterLevel, chapterStars;
        int characterLevel, characterCoins;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},        {1, 10, 5000, 0, 0, 40, 50000}, {2, 20, 50000, 15, 20, 60, 300000},
        {3, 30, 70000, 35, 40, 0, 0}, {4, 50, 100000, 55, 80, 0, 0},  {5, 70, 150000, 75, 120, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(table()->getPetUnlockLevel(c.number), c.petLevel);
        EXPECT_EQ(table()->getPetOpenCoin(c.number), c.petCoins);
        EXPECT_EQ(table()->getChapterUnlockLevel(c.number), c.chapterLevel);
        EXPECT_EQ(table()->getChapterOpenStar(c.number), c.chapterStars);
        // Characters are fewer than pets and chapters. Past characterCount the last two columns
        // are filler and are not compared.
        if (c.number < InfoTable::characterCount) {
            EXPECT_EQ(table()->getCharacterUnlockLevel(c.number), c.characterLevel);
            EXPECT_EQ(table()->getCharacterOpenCoin(c.number), c.characterCoins);
        }
    }
}

TEST_F(InfoTableTest, PurchasableItems) {
    // Both arrays are indexed by item number and need one entry for each item up to
    // purchasableItemCount.
    const int seconds[] = {7, 0, 0, 7, 7, 0, 7, 0};
    const int fees[] = {1200, 3000, 4000, 600, 800, 5000, 2000, 500};
    for (int item = 0; item < InfoTable::purchasableItemCount; ++item) {
        EXPECT_EQ(table()->getDurationOfPurchasedItem(item), seconds[item]) << item;
        EXPECT_EQ(table()->getCoinFeeForPurchasedItem(item), fees[item]) << item;
    }
}

TEST_F(InfoTableTest, LifeOfTheRunningCharacterWithTheBonusLife) {
    const int life[] = {100, 120, 140};
    for (int character = 0; character < InfoTable::characterCount; ++character) {
        stage()->charNum = character;
        // The bonus stays in the table between rounds, so it is cleared before the plain values of
        // the next character are read.
        table()->setBonusLife(0);
        EXPECT_EQ(table()->getDefaultLife(character), life[character]);
        EXPECT_EQ(table()->getCurDefaultLife(), life[character]);
        EXPECT_EQ(table()->getCurDefaultLifeForGauge(), life[character]);
        table()->setBonusLife(50);
        EXPECT_EQ(table()->getDefaultLifeForGauge(character), life[character] + 50);
        EXPECT_EQ(table()->getCurDefaultLifeForGauge(), life[character] + 50);
        // The bonus reaches only the gauge values: with 50 extra, character 1 has 170 on the gauge
        // and still 120 here.
        EXPECT_EQ(table()->getCurDefaultLife(), life[character]);
    }
}

TEST_F(InfoTableTest, CachesFollowInfoMgrAndASecondCreateChangesNothing) {
    info()->addPurchasedItemCnt(1, 4);
    info()->setCharacteristicLevel(0, 3, 2);
    table()->Create();
    EXPECT_EQ(table()->getCurPurchasedItemCnt(1), 4);
    EXPECT_EQ(table()->getCharacteristicLevel(0, 3), 2);

    // A change behind InfoMgr's back reaches the caches only through InfoMgr, never a second Create.
    store().setIntegerForKey(InfoMgr::purchasedItemKey(1), 9);
    // Written straight to the store, so InfoMgr has no chance to pass the new values on to the
    // table.
    store().setIntegerForKey(InfoMgr::characteristicKey(0, 3), 5);
    table()->Create();
    EXPECT_EQ(table()->getCurPurchasedItemCnt(1), 4);
    EXPECT_EQ(table()->getCharacteristicLevel(0, 3), 2);

    // The count starts from the stored 9, not the cached 4, so taking one away gives 8 and brings
    // the cache back in line with the record.
    info()->addPurchasedItemCnt(1, -1);
    info()->setCharacteristicLevel(0, 3, 4);
    EXPECT_EQ(table()->getCurPurchasedItemCnt(1), 8);
    EXPECT_EQ(table()->getCharacteristicLevel(0, 3), 4);
}

// The test never calls Create itself, so the values put in the store must be picked up by the time
// of the first read.
TEST_F(InfoTableTest, ReadsBeforeCreateStillSeeTheRecord) {
    store().setIntegerForKey(InfoMgr::purchasedItemKey(6), 2);
    store().setIntegerForKey(InfoMgr::characteristicKey(2, 4), 7);
    EXPECT_EQ(table()->getCurPurchasedItemCnt(6), 2);
    EXPECT_EQ(table()->getCharacteristicLevel(2, 4), 7);
    // Untouched characteristics sit at their minimum.
    EXPECT_EQ(table()->getCharacteristicLevel(1, 3), 3);
}

} // namespace
