/*
 * Pins down what InfoMgr promises about the saved record: defaults, allowed ranges, key names,
 * which entries may be selected, and when a change is on disk. Values are planted either through
 * its setters or straight into the store, which takes numbers the setters would refuse, and are
 * read back through the getters, the raw store or the file itself. relaunch() discards what is
 * only in memory, and startOver() empties the record between table rows. Several tests also look
 * at the run record, the sound manager, the level keeper and the tables, because these take values
 * from the same record.
 */
#include "Classes/Progress/ProgressTestFixture.h"
#include "support/FlushCounter.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using InfoMgrTest = FreshRecordTest;

TEST_F(InfoMgrTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(info()->getTotalCoinCnt(), 0);
    EXPECT_EQ(info()->getTotalStarCnt(), 0);
    EXPECT_EQ(info()->getUserLevel(), 1);
    EXPECT_EQ(info()->getUserExp(), 0);
    for (int pet = 0; pet < InfoTable::petCount; ++pet)
        EXPECT_EQ(info()->getPetLevel(pet), 1) << "pet " << pet;
    EXPECT_EQ(info()->getCharNum(), 0);
    EXPECT_EQ(info()->getPetNum(), 0);
    EXPECT_EQ(info()->getChapterNum(), 0);
    EXPECT_TRUE(info()->isOptionOn(0));
    EXPECT_TRUE(info()->isOptionOn(1));
    // Chapters 0 and 1 are open from the start, so the highest open chapter is 1 although the
    // selected one is 0.
    EXPECT_EQ(info()->getMaxOpenChapter(), 1);
    // Characteristics start at their minimum level (character 1's kinds 2 and 6: 3 and 1).
    EXPECT_EQ(info()->getCharacteristicLevel(1, 2), 3);
    EXPECT_EQ(info()->getCharacteristicLevel(1, 6), 1);
    EXPECT_EQ(info()->getCharacteristicLevel(2, 5), 6);
}

TEST_F(InfoMgrTest, AlwaysOpenEntriesIgnoreTheStore) {
    // Even a record that claims otherwise cannot close them.
    store().setBoolForKey("chapter_0_open", false);
    store().setBoolForKey("chapter_1_open", false);
    store().setBoolForKey("character_0_open", false);
    store().setBoolForKey("pet_0_open", false);
    // The snapshot is taken after the false flags are planted and compared after the reads, so a
    // getter that quietly corrected the record would be caught.
    auto before = store().snapshot();
    EXPECT_TRUE(info()->isChapterOpen(0));
    EXPECT_TRUE(info()->isChapterOpen(1));
    EXPECT_TRUE(info()->isCharacterOpen(0));
    EXPECT_TRUE(info()->isPetOpen(0));
    EXPECT_EQ(store().snapshot(), before);
}

TEST_F(InfoMgrTest, UnlockedMeansThePreviousEntryIsOpen) {
    // Chapter 2 follows chapter 1, which is open from the start. For characters and pets only
    // entry 0 is, so entry 1 is unlocked and entry 2 has to wait.
    EXPECT_TRUE(info()->isChapterUnlocked(2));
    EXPECT_FALSE(info()->isChapterUnlocked(3));
    EXPECT_TRUE(info()->isPetUnlocked(1));
    EXPECT_FALSE(info()->isPetUnlocked(2));
    EXPECT_FALSE(info()->isCharacterUnlocked(2));
    // The stored announcement does not count as open.
    info()->setPetUnlocked(2);
    EXPECT_FALSE(info()->isPetUnlocked(3));
    info()->setPetOpen(1);
    EXPECT_TRUE(info()->isPetUnlocked(2));
    info()->setCharacterOpen(1);
    EXPECT_TRUE(info()->isCharacterUnlocked(2));
}

TEST_F(InfoMgrTest, MaxOpenChapterIsTheHighestOpen) {
    EXPECT_EQ(info()->getMaxOpenChapter(), 1);
    info()->setChapterOpen(2); // the lowest chapter that has to be opened
    EXPECT_EQ(info()->getMaxOpenChapter(), 2);
    info()->setChapterOpen(3);
    EXPECT_EQ(info()->getMaxOpenChapter(), 3);
    // Chapter 4 stays closed, so the result is the highest open chapter and not the end of an
    // unbroken run.
    info()->setChapterOpen(5);
    EXPECT_EQ(info()->getMaxOpenChapter(), 5);
}

// One balance change: set to `start`, add `delta`, read `expected`. The same rows run against
// coins, stars and an item stock, so all three must clamp alike.
struct ClampCase {
    const char* name;
    int start;
    int delta;
    int expected;
};

TEST_F(InfoMgrTest, BalancesAndStocksNeverGoNegativeOrWrap) {
    // 300 - 500 would be -200 and ends at 0. INT_MAX - 5 + 100 does not fit in an int, and signed
    // overflow is undefined in C++, so the sum has to be limited before it is stored.
    const ClampCase cases[] = {
        {"overdraw", 300, -500, 0},
        {"exact", 300, -300, 0},
        {"spend", 300, -100, 200},
        {"earn", 300, 700, 1000},
        {"saturate", INT_MAX - 5, 100, INT_MAX},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        info()->setTotalCoinCnt(c.start);
        EXPECT_EQ(info()->addTotalCoinCnt(c.delta), c.expected);
        EXPECT_EQ(info()->getTotalCoinCnt(), c.expected);
        info()->setTotalStarCnt(c.start);
        EXPECT_EQ(info()->addTotalStarCnt(c.delta), c.expected);
        EXPECT_EQ(info()->getTotalStarCnt(), c.expected);
        // Item stocks have no setter: bring the stock to the start value first.
        info()->addPurchasedItemCnt(4, -info()->getPurchasedItemCnt(4));
        info()->addPurchasedItemCnt(4, c.start);
        info()->addPurchasedItemCnt(4, c.delta);
        EXPECT_EQ(info()->getPurchasedItemCnt(4), c.expected);
        // The table answers from its own count of the stock, which has to follow the changes made
        // through InfoMgr.
        EXPECT_EQ(table()->getCurPurchasedItemCnt(4), c.expected);
    }
    info()->setTotalCoinCnt(-20);
    EXPECT_EQ(info()->getTotalCoinCnt(), 0);
}

TEST_F(InfoMgrTest, AccumulatorsStayAtZeroOrAboveAndDoNotWrap) {
    info()->addAccumItemCnt(1, -5);
    EXPECT_EQ(info()->getAccumItemCnt(1), 0);
    info()->addAccumChapterScore(2, 1000);
    // 1000 - 1500 stops at 0 and does not leave a debt that later points would have to pay off.
    info()->addAccumChapterScore(2, -1500);
    EXPECT_EQ(info()->getAccumChapterScore(2), 0);
    info()->addAccumChapterScore(3, INT_MAX);
    info()->addAccumChapterScore(3, INT_MAX);
    EXPECT_EQ(info()->getAccumChapterScore(3), INT_MAX);
    info()->addAccumCoin(250);
    info()->addAccumCoin(250);
    EXPECT_EQ(info()->getAccumCoin(), 500);
}

TEST_F(InfoMgrTest, ChapterBestIsWrittenOnlyWhenBeaten) {
    info()->setChapterBest(2, 1000);
    EXPECT_EQ(info()->getChapterBest(2), 1000);
    // Remove the file: only a real write (with its flush) brings it back.
    const std::string file = store().getFilePath();
    ASSERT_TRUE(std::filesystem::remove(file));
    // An equal score is no new best, so neither 1000 nor 999 may bring the file back, while 1001
    // must.
    info()->setChapterBest(2, 1000);
    info()->setChapterBest(2, 999);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(info()->getChapterBest(2), 1000);
    info()->setChapterBest(2, 1001);
    EXPECT_TRUE(std::filesystem::exists(file));
    relaunch();
    EXPECT_EQ(info()->getChapterBest(2), 1001);
}

TEST_F(InfoMgrTest, SelectionsNeedAnOpenEntry) {
    // Points to the run record, into which the selection setters copy their value. A refused
    // selection must leave both that copy and the stored number at 0.
    StageMgr* run = stage();
    info()->setPetNum(3);
    EXPECT_EQ(info()->getPetNum(), 0);
    EXPECT_EQ(run->petNum, 0);
    info()->setCharNum(2);
    info()->setChapterNum(4);
    EXPECT_EQ(info()->getCharNum(), 0);
    EXPECT_EQ(info()->getChapterNum(), 0);
    // "Always open" below chapter 2 must not let a negative chapter through.
    info()->setChapterNum(-1);
    info()->setPetNum(-1);
    EXPECT_EQ(info()->getChapterNum(), 0);
    EXPECT_EQ(run->curChapter, 0);

    info()->setPetOpen(3);
    info()->setCharacterOpen(2);
    info()->setChapterOpen(4);
    info()->setPetNum(3);
    info()->setCharNum(2);
    info()->setChapterNum(4);
    EXPECT_EQ(run->petNum, 3);
    EXPECT_EQ(run->charNum, 2);
    EXPECT_EQ(run->curChapter, 4);
    // After the relaunch the run record is filled again from the stored selections, so it is
    // fetched anew and `run` is no longer used.
    relaunch();
    EXPECT_EQ(info()->getPetNum(), 3);
    EXPECT_EQ(stage()->charNum, 2);
    EXPECT_EQ(stage()->curChapter, 4);
}

struct KeyCase {
    const char* key;
    std::function<void()> write;
    const char* storedText;
};

TEST_F(InfoMgrTest, KeysAreFormedAsTheSaveFileNamesThem) {
    // Characteristics, items and options pad their numbers to two digits, while pets, chapters,
    // accumulated items and achievements do not. Changing either form would leave existing saves
    // under names that are no longer read.
    const KeyCase cases[] = {
        {"characteristic_01_03", [] { InfoMgr::getInstance()->setCharacteristicLevel(1, 3, 5); }, "5"},
        {"purchasedItemCnt_05", [] { InfoMgr::getInstance()->addPurchasedItemCnt(5, 2); }, "2"},
        {"OPTION_00", [] { InfoMgr::getInstance()->setOptionOnOff(false, 0); }, "false"},
        {"OPTION_01", [] { InfoMgr::getInstance()->setOptionOnOff(false, 1); }, "false"},
        {"pet_4_level", [] { InfoMgr::getInstance()->setPetLevel(4, 6); }, "6"},
        {"chapter_best_3", [] { InfoMgr::getInstance()->setChapterBest(3, 77); }, "77"},
        {"chapter_score_3", [] { InfoMgr::getInstance()->addAccumChapterScore(3, 78); }, "78"},
        {"accum_item_6", [] { InfoMgr::getInstance()->addAccumItemCnt(6, 9); }, "9"},
        {"achieve_complete_12", [] { InfoMgr::getInstance()->setAchieveComplete(12); }, "true"},
        {"chapter_4_unlocked", [] { InfoMgr::getInstance()->setChapterUnlocked(4); }, "true"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        c.write();
        auto snapshot = store().snapshot();
        // Looked up with count() first, because operator[] would add an empty entry for a key that
        // is missing.
        ASSERT_EQ(snapshot.count(c.key), 1u);
        EXPECT_EQ(snapshot[c.key], c.storedText);
    }
    EXPECT_EQ(InfoMgr::characteristicKey(1, 3), "characteristic_01_03");
    EXPECT_EQ(InfoMgr::purchasedItemKey(5), "purchasedItemCnt_05");
    EXPECT_EQ(InfoMgr::optionKey(0), "OPTION_00");
}

// Both functions take the manager as an argument because `write` runs before a relaunch and
// `holds` after it, each on the instance current at that time.
struct DurableCase {
    const char* name;
    std::function<void(InfoMgr*)> write;
    std::function<bool(InfoMgr*)> holds;
};

TEST_F(InfoMgrTest, EveryChangeIsOnDiskWhenTheSetterReturns) {
    // The order of rows matters, as the record is not emptied between them. The coin sum is 11 + 5
    // = 16 and the star sum 12 + 1 = 13, and selecting chapter 2, character 1 or pet 5 works only
    // because the row before it opened that entry.
    const DurableCase cases[] = {
        {"setTotalCoinCnt", [](InfoMgr* i) { i->setTotalCoinCnt(11); },
         [](InfoMgr* i) { return i->getTotalCoinCnt() == 11; }},
        {"addTotalCoinCnt", [](InfoMgr* i) { i->addTotalCoinCnt(5); },
         [](InfoMgr* i) { return i->getTotalCoinCnt() == 16; }},
        {"setTotalStarCnt", [](InfoMgr* i) { i->setTotalStarCnt(12); },
         [](InfoMgr* i) { return i->getTotalStarCnt() == 12; }},
        {"addTotalStarCnt", [](InfoMgr* i) { i->addTotalStarCnt(1); },
         [](InfoMgr* i) { return i->getTotalStarCnt() == 13; }},
        {"setUserLevel", [](InfoMgr* i) { i->setUserLevel(7); },
         [](InfoMgr* i) { return i->getUserLevel() == 7; }},
        {"setUserExp", [](InfoMgr* i) { i->setUserExp(321); },
         [](InfoMgr* i) { return i->getUserExp() == 321; }},
        {"setChapterOpen", [](InfoMgr* i) { i->setChapterOpen(2); },
         [](InfoMgr* i) { return i->isChapterOpen(2); }},
        {"setChapterNum", [](InfoMgr* i) { i->setChapterNum(2); },
         [](InfoMgr* i) { return i->getChapterNum() == 2; }},
        {"setCharacterOpen", [](InfoMgr* i) { i->setCharacterOpen(1); },
         [](InfoMgr* i) { return i->isCharacterOpen(1); }},
        {"setCharNum", [](InfoMgr* i) { i->setCharNum(1); }, [](InfoMgr* i) { return i->getCharNum() == 1; }},
        {"setPetOpen", [](InfoMgr* i) { i->setPetOpen(5); }, [](InfoMgr* i) { return i->isPetOpen(5); }},
        {"setPetNum", [](InfoMgr* i) { i->setPetNum(5); }, [](InfoMgr* i) { return i->getPetNum() == 5; }},
        {"setChapterUnlocked", [](InfoMgr* i) { i->setChapterUnlocked(3); },
         [](InfoMgr* i) { return i->isChapterUnlockAnnounced(3); }},
        {"setCharacterUnlocked", [](InfoMgr* i) { i->setCharacterUnlocked(2); },
         [](InfoMgr* i) { return i->isCharacterUnlockAnnounced(2); }},
        {"setPetUnlocked", [](InfoMgr* i) { i->setPetUnlocked(4); },
         [](InfoMgr* i) { return i->isPetUnlockAnnounced(4); }},
        {"setPetLevel", [](InfoMgr* i) { i->setPetLevel(2, 8); },
         [](InfoMgr* i) { return i->getPetLevel(2) == 8; }},
        {"setCharacteristicLevel", [](InfoMgr* i) { i->setCharacteristicLevel(2, 4, 9); },
         [](InfoMgr* i) { return i->getCharacteristicLevel(2, 4) == 9; }},
        {"addPurchasedItemCnt", [](InfoMgr* i) { i->addPurchasedItemCnt(7, 3); },
         [](InfoMgr* i) { return i->getPurchasedItemCnt(7) == 3; }},
        {"setChapterBest", [](InfoMgr* i) { i->setChapterBest(5, 4242); },
         [](InfoMgr* i) { return i->getChapterBest(5) == 4242; }},
        {"addAccumChapterScore", [](InfoMgr* i) { i->addAccumChapterScore(5, 99); },
         [](InfoMgr* i) { return i->getAccumChapterScore(5) == 99; }},
        {"addAccumCoin", [](InfoMgr* i) { i->addAccumCoin(600); },
         [](InfoMgr* i) { return i->getAccumCoin() == 600; }},
        {"addAccumItemCnt", [](InfoMgr* i) { i->addAccumItemCnt(3, 4); },
         [](InfoMgr* i) { return i->getAccumItemCnt(3) == 4; }},
        {"setAchieveComplete", [](InfoMgr* i) { i->setAchieveComplete(29); },
         [](InfoMgr* i) { return i->isAchieveComplete(29); }},
        {"setOptionOnOff", [](InfoMgr* i) { i->setOptionOnOff(false, 1); },
         [](InfoMgr* i) { return !i->isOptionOn(1); }},
    };
    for (const DurableCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(info());
        // A new process reading the folder sees the change: nothing waited for a later flush.
        relaunch();
        EXPECT_TRUE(c.holds(info()));
    }
}

TEST_F(InfoMgrTest, WritesInsideABatchLandTogetherAtItsEnd) {
    const std::string file = store().getFilePath();
    {
        // The batch holds back the flush until it is destroyed at the closing brace, so the inner
        // scope is part of the test. A fresh record has no file yet, which is why its absence
        // shows that nothing was written early.
        InfoMgr::Batch batch;
        info()->setAchieveComplete(3);
        info()->addTotalStarCnt(30);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    relaunch();
    EXPECT_TRUE(info()->isAchieveComplete(3));
    EXPECT_EQ(info()->getTotalStarCnt(), 30);
}

TEST_F(InfoMgrTest, OptionsDriveTheSoundManager) {
    GameSoundMgr* sound = GameSoundMgr::getInstance();
    // Option 0 steers music and option 1 sound, each without touching the other.
    info()->setOptionOnOff(false, 0);
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_TRUE(sound->isSoundOn());
    info()->setOptionOnOff(false, 1);
    EXPECT_FALSE(sound->isSoundOn());
    info()->setOptionOnOff(true, 1);
    EXPECT_TRUE(sound->isSoundOn());
    // Other option numbers are only stored.
    info()->setOptionOnOff(false, 2);
    EXPECT_FALSE(info()->isOptionOn(2));
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_TRUE(sound->isSoundOn());
}

TEST_F(InfoMgrTest, StoredValuesOutOfRangeNeverReachTheRun) {
    struct Case {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    };
    // Two kinds of correction appear here. A selection that is out of range or not open falls back
    // to entry 0, so character 99999 becomes 0 and not the last character, while levels and
    // amounts move to the nearest limit: level 500 becomes the maximum and -3 becomes 1. The
    // lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit in an int.
    const Case cases[] = {
        {"ChapterNum", -2147483647 - 1, [] { return info()->getChapterNum(); }, 0},
        {"ChapterNum", 4, [] { return info()->getChapterNum(); }, 0}, // not open
        {"CharacterNum", 99999, [] { return info()->getCharNum(); }, 0},
        {"CharacterNum", 2, [] { return info()->getCharNum(); }, 0}, // not bought
        {"PetNum", -1, [] { return info()->getPetNum(); }, 0},
        {"UserLevel", 500, [] { return info()->getUserLevel(); }, InfoTable::maxUserLevel},
        {"UserLevel", -3, [] { return info()->getUserLevel(); }, 1},
        {"UserExp", -10, [] { return info()->getUserExp(); }, 0},
        {"total_coin_cnt", -5, [] { return info()->getTotalCoinCnt(); }, 0},
        {"total_star_cnt", -1, [] { return info()->getTotalStarCnt(); }, 0},
        {"pet_2_level", 99, [] { return info()->getPetLevel(2); }, InfoTable::petMaxLevel},
        {"purchasedItemCnt_03", -7, [] { return info()->getPurchasedItemCnt(3); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        startOver();
        store().setIntegerForKey(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
    }
    // The run record is filled from the same getters.
    startOver();
    store().setIntegerForKey("ChapterNum", -2147483647 - 1);
    store().setIntegerForKey("CharacterNum", 99999);
    store().setIntegerForKey("PetNum", -1);
    // startStage() runs after the bad values are planted, so the run would pick them up if it read
    // the store directly.
    stage()->startStage();
    EXPECT_EQ(stage()->curChapter, 0);
    EXPECT_EQ(stage()->charNum, 0);
    EXPECT_EQ(stage()->petNum, 0);
}

TEST_F(InfoMgrTest, RecordWrittenByAnEarlierLaunchLoadsIntact) {
    // What an earlier version of the game left in the store, under its own key names.
    store().setIntegerForKey("total_coin_cnt", 123456);
    store().setIntegerForKey("total_star_cnt", 78);
    store().setIntegerForKey("UserLevel", 42);
    store().setIntegerForKey("UserExp", 9876);
    // Selections 1, 2 and 3 are accepted only because the open flags below go with them; without
    // those the getters would return 0.
    store().setIntegerForKey("CharacterNum", 1);
    store().setIntegerForKey("PetNum", 2);
    store().setIntegerForKey("ChapterNum", 3);
    store().setBoolForKey("chapter_2_open", true);
    store().setBoolForKey("chapter_3_open", true);
    store().setBoolForKey("chapter_3_unlocked", true);
    store().setBoolForKey("character_1_open", true);
    store().setBoolForKey("character_1_unlocked", true);
    store().setBoolForKey("pet_1_open", true);
    store().setBoolForKey("pet_2_open", true);
    store().setBoolForKey("pet_2_unlocked", true);
    store().setIntegerForKey("pet_2_level", 5);
    store().setIntegerForKey("characteristic_01_06", 7);
    store().setIntegerForKey("characteristic_00_02", 4);
    store().setIntegerForKey("purchasedItemCnt_04", 3);
    store().setIntegerForKey("purchasedItemCnt_00", 2);
    store().setIntegerForKey("chapter_best_3", 9999);
    store().setIntegerForKey("chapter_score_3", 55555);
    store().setIntegerForKey("accum_coin", 777);
    store().setIntegerForKey("accum_item_6", 12);
    store().setBoolForKey("achieve_complete_7", true);
    store().setBoolForKey("OPTION_00", true);
    store().setBoolForKey("OPTION_01", false);
    // These values were put into the store directly, without going through InfoMgr's setters, so
    // they are written out before the relaunch reads the file.
    ASSERT_TRUE(store().flush());
    relaunch();

    EXPECT_EQ(info()->getTotalCoinCnt(), 123456);
    EXPECT_EQ(info()->getTotalStarCnt(), 78);
    EXPECT_EQ(info()->getUserLevel(), 42);
    EXPECT_EQ(info()->getUserExp(), 9876);
    EXPECT_EQ(info()->getCharNum(), 1);
    EXPECT_EQ(info()->getPetNum(), 2);
    EXPECT_EQ(info()->getChapterNum(), 3);
    EXPECT_TRUE(info()->isChapterOpen(3));
    EXPECT_FALSE(info()->isChapterOpen(4));
    EXPECT_TRUE(info()->isChapterUnlockAnnounced(3));
    EXPECT_TRUE(info()->isCharacterOpen(1));
    EXPECT_TRUE(info()->isCharacterUnlockAnnounced(1));
    EXPECT_TRUE(info()->isPetOpen(2));
    EXPECT_TRUE(info()->isPetUnlockAnnounced(2));
    EXPECT_EQ(info()->getPetLevel(2), 5);
    EXPECT_EQ(info()->getCharacteristicLevel(1, 6), 7);
    EXPECT_EQ(info()->getCharacteristicLevel(0, 2), 4);
    EXPECT_EQ(info()->getPurchasedItemCnt(4), 3);
    EXPECT_EQ(info()->getChapterBest(3), 9999);
    EXPECT_EQ(info()->getAccumChapterScore(3), 55555);
    EXPECT_EQ(info()->getAccumCoin(), 777);
    EXPECT_EQ(info()->getAccumItemCnt(6), 12);
    EXPECT_TRUE(info()->isAchieveComplete(7));
    EXPECT_TRUE(info()->isOptionOn(0));
    EXPECT_FALSE(info()->isOptionOn(1));
    EXPECT_EQ(info()->getMaxOpenChapter(), 3);

    // The run record, the level keeper and the table caches start from it too.
    EXPECT_EQ(stage()->charNum, 1);
    EXPECT_EQ(stage()->petNum, 2);
    EXPECT_EQ(stage()->curChapter, 3);
    EXPECT_EQ(CalcMgr::getInstance()->getUserLevel(), 42);
    EXPECT_EQ(CalcMgr::getInstance()->getUserExp(), 9876);
    // Create() lets the table take its levels and stocks from the relaunched record before they
    // are read.
    table()->Create();
    EXPECT_EQ(table()->getCharacteristicLevel(1, 6), 7);
    EXPECT_EQ(table()->getCharacteristicLevel(0, 2), 4);
    EXPECT_EQ(table()->getCurPurchasedItemCnt(4), 3);
    EXPECT_EQ(table()->getCurPurchasedItemCnt(0), 2);
}

} // namespace

namespace {

// Reads in binary mode so that two files can be compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string readWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

// A record file as an earlier launch (or a hand edit) left it.
void writeRecord(const std::string& path, const std::vector<std::pair<std::string, int>>& ints) {
    // Replaces the whole file, bypassing the store, so a test can start from numbers no setter
    // would write. The layout is a header line, one `key = int value` line per pair and a closing
    // `end`.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << "varnetide-settings 1\n";
    for (const auto& [key, value] : ints)
        f << key << " = int " << value << "\n";
    f << "end\n";
}

} // namespace

// A damaged stock or balance is added to from what the screen shows, never from the raw number.
TEST_F(InfoMgrTest, SumsStartFromTheShownValueNotTheStoredOne) {
    // Buying item 1 (3,000 coins) over a stock stored as -5 gives a stock of 1.
    store().setIntegerForKey("purchasedItemCnt_01", -5);
    store().setIntegerForKey("total_coin_cnt", 100000);
    info()->addTotalCoinCnt(-3000);
    info()->addPurchasedItemCnt(1, 1);
    EXPECT_EQ(info()->getTotalCoinCnt(), 97000);
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 1);
    // The store is asked directly because the getter would hide a negative number that is still
    // there.
    EXPECT_EQ(store().getIntegerForKey("purchasedItemCnt_01"), 1);
    // A run earning 11 coins over a balance stored as -5 keeps 11.
    startOver();
    store().setIntegerForKey("total_coin_cnt", -5);
    EXPECT_EQ(info()->addTotalCoinCnt(11), 11);
    EXPECT_EQ(store().getIntegerForKey("total_coin_cnt"), 11);
}

TEST_F(InfoMgrTest, LaunchStoresEveryOutOfRangeValueAsItsGetterShowsItInOneWrite) {
    // `stored` is the damaged number in the file and `repaired` what the file must hold
    // afterwards. Amounts and levels go to the nearest limit, so kind 2 of character 0 drops from
    // 6 to its maximum 5 and kind 3 of character 2 rises from 2 to its minimum 6. Selections go
    // back to 0.
    struct Case {
        const char* key;
        int stored;
        int repaired;
    };
    // Level 1: the experience ceiling is the cut lines of levels 1 and 2 (400 + 600).
    const Case cases[] = {
        {"total_coin_cnt", -5, 0},
        {"total_star_cnt", INT_MIN, 0},
        {"UserLevel", INT_MAX, InfoTable::maxUserLevel},
        {"UserLevel", 0, 1},
        {"UserExp", INT_MAX, 1000},
        {"UserExp", -1, 0},
        {"CharacterNum", 7, 0},
        {"CharacterNum", 2, 0}, // not bought
        {"PetNum", INT_MIN, 0},
        {"ChapterNum", -1, 0},
        {"pet_0_level", 0, 1},
        {"pet_5_level", INT_MAX, InfoTable::petMaxLevel},
        {"characteristic_00_02", 6, 5},
        {"characteristic_02_03", 2, 6},
        {"characteristic_01_06", -4, 1},
        {"purchasedItemCnt_01", -5, 0},
        {"purchasedItemCnt_07", INT_MIN, 0},
        {"chapter_best_3", -2, 0},
        {"chapter_score_0", INT_MIN, 0},
        {"accum_coin", -100, 0},
        {"accum_item_1", -1, 0},
        {"accum_item_6", INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        startOver();
        const std::string file = store().getFilePath();
        // The second key stands beside the damaged one to show that the repair carries the rest of
        // the record over unchanged.
        writeRecord(file, {{c.key, c.stored}, {"total_coin_cnt_kept", 42}});
        const std::string original = readWholeFile(file);
        relaunch();
        // The counter starts after the relaunch and so sees only the flushes of repairRecord(). A
        // single flush means that no half-corrected record reaches the disk.
        testsupport::FlushCounter counter;
        info()->repairRecord();
        EXPECT_EQ(counter.take(), 1);
        EXPECT_EQ(readWholeFile(file + ".corrupt-1"), original);
        // The getter limits a bad value anyway, so only a raw read after another relaunch proves
        // that the file itself was corrected.
        relaunch();
        EXPECT_EQ(store().getIntegerForKey(c.key), c.repaired) << "the file holds what the getter shows";
        EXPECT_EQ(store().getIntegerForKey("total_coin_cnt_kept"), 42) << "other keys are left alone";
    }
}

TEST_F(InfoMgrTest, LaunchLeavesAnInRangeRecordUntouched) {
    const std::string file = store().getFilePath();
    // Some values sit exactly on a limit, such as 0 coins and INT_MAX for a chapter's best. The
    // range checks must include their ends, or every launch would rewrite an intact record and set
    // a copy aside.
    writeRecord(file, {{"total_coin_cnt", 0},
                       {"UserLevel", 100},
                       {"UserExp", 100000},
                       {"pet_3_level", 8},
                       {"characteristic_02_03", 10},
                       {"chapter_best_5", INT_MAX},
                       {"accum_coin", 0}});
    relaunch();
    testsupport::FlushCounter counter;
    info()->repairRecord();
    EXPECT_EQ(counter.take(), 0);
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-1"));
}

// The accumulators feed the achievements scene: a damaged one must not show a negative count.
TEST_F(InfoMgrTest, AccumulatedCountersAndBestsReadInRange) {
    // Neither repairRecord() nor a relaunch runs here, so each getter has to limit the planted
    // number by itself.
    store().setIntegerForKey("accum_item_1", INT_MIN);
    store().setIntegerForKey("chapter_score_2", -3);
    store().setIntegerForKey("accum_coin", -1);
    store().setIntegerForKey("chapter_best_4", -9);
    EXPECT_EQ(info()->getAccumItemCnt(1), 0);
    EXPECT_EQ(info()->getAccumChapterScore(2), 0);
    EXPECT_EQ(info()->getAccumCoin(), 0);
    EXPECT_EQ(info()->getChapterBest(4), 0);
    // The limit depends on the level: at level 1 it is 400 + 600 = 1000, the cut lines of levels 1
    // and 2, so INT_MAX reads as 1000.
    store().setIntegerForKey("UserExp", INT_MAX);
    EXPECT_EQ(info()->getUserExp(), 1000) << "no free level-up on every run";
}
