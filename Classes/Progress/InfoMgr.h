// The player's persistent record: coins, stars, level, what is open, pet and characteristic levels,
// item stocks, scores, achievements and the sound options. Every scene and the run read and change it;
// it keeps nothing in memory and writes every change to the settings store, flushed before returning.
#pragma once

#include <string>

class InfoMgr {
public:
    // Created on first use; lives until the process ends (releaseInstance exists for tests).
    static InfoMgr* getInstance();
    static void releaseInstance();

    // Groups several changes into one durable write: inside a batch setters only write, and the
    // outermost batch's end flushes once. Used where a reward and its "paid" mark must land together.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Whether a batch is open now (its writes are not flushed yet); the kill test's flush ledger
    // records it with every flush.
    bool isInBatch() const { return batchDepth > 0; }
    // Told of every change made inside a batch, before the batch's end writes it: the desktop host's
    // kill test holds the game there for a moment so its kills can land between a batch's changes.
    // Nobody watches in play.
    class BatchWatcher {
    public:
        virtual void changedInBatch() = 0;

    protected:
        ~BatchWatcher() = default;
    };
    void setBatchWatcher(BatchWatcher* watcher) { batchWatcher = watcher; }

    // Once at launch, before anything reads the record: every stored number outside its range (a
    // damaged or hand-edited save) is stored as the value its getter shows, in one write, with the
    // original file kept aside as settings.txt.corrupt-N. From then on the file, the screens and
    // every sum agree. Later calls do nothing.
    void repairRecord();

    // --- currency (never below 0) ---
    int getTotalCoinCnt();
    void setTotalCoinCnt(int coins);
    int addTotalCoinCnt(int deltaCoins); // returns the new total
    int getTotalStarCnt();
    void setTotalStarCnt(int stars);
    int addTotalStarCnt(int deltaStars); // returns the new total

    // --- user progress ---
    int getUserLevel();
    void setUserLevel(int level);
    int getUserExp();
    void setUserExp(int exp);

    // --- selections for the coming run (ignored unless the entry is open) ---
    int getCharNum();
    int getPetNum();
    int getChapterNum();
    void setCharNum(int character);
    void setPetNum(int pet);
    void setChapterNum(int chapter);
    // Told of every selection the three setters store, so the coming run's record follows the
    // menus. The run's state installs it when it is first made (StageMgr), which reads the stored
    // selections itself; it is kept across releaseInstance, as the installer is made only once.
    enum class Selection { Character, Pet, Chapter };
    using SelectionListener = void (*)(Selection selection, int number);
    static void setSelectionListener(SelectionListener listener) { selectionListener() = listener; }

    // --- open and unlocked state ---
    // Chapters up to 1, character 0 and pet 0 are always open and never touch the store.
    bool isChapterOpen(int chapter);
    void setChapterOpen(int chapter);
    // Unlocked means the entry before it is open (0 and 1 always are).
    bool isChapterUnlocked(int chapter);
    // Records that the level check announced the entry as available.
    void setChapterUnlocked(int chapter);
    bool isCharacterOpen(int character);
    void setCharacterOpen(int character);
    bool isCharacterUnlocked(int character);
    void setCharacterUnlocked(int character);
    bool isPetOpen(int pet);
    void setPetOpen(int pet);
    bool isPetUnlocked(int pet);
    void setPetUnlocked(int pet);
    // Whether the level check has already announced the entry (the stored mark of the setters above).
    bool isChapterUnlockAnnounced(int chapter);
    bool isCharacterUnlockAnnounced(int character);
    bool isPetUnlockAnnounced(int pet);
    // Highest open chapter, 1 to 5.
    int getMaxOpenChapter();

    // --- pets and characteristics ---
    int getPetLevel(int pet);
    void setPetLevel(int pet, int level);
    // Defaults to the characteristic's minimum level; setting also refreshes InfoTable's cache.
    int getCharacteristicLevel(int character, int kind);
    void setCharacteristicLevel(int character, int kind, int level);

    // --- purchasable items (stock never below 0; refreshes InfoTable's cache) ---
    int getPurchasedItemCnt(int item);
    void addPurchasedItemCnt(int item, int deltaCount);
    // A bingo ticket paid for whose prize is not settled yet: the power-up scene plays it on its
    // next visit when the game was closed in between.
    bool isBingoTicketOwed();
    void setBingoTicketOwed(bool owed);

    // --- scores and accumulators ---
    int getChapterBest(int chapter);
    void setChapterBest(int chapter, int scorePoints); // only ever raises the best
    int getAccumChapterScore(int chapter);
    void addAccumChapterScore(int chapter, int scorePoints);
    int getAccumCoin();
    void addAccumCoin(int coins); // stops once every coin achievement is complete
    int getAccumItemCnt(int kind);
    void addAccumItemCnt(int kind, int count);

    // --- achievements ---
    bool isAchieveComplete(int index);
    void setAchieveComplete(int index);

    // --- options: 0 background music, 1 sound effects ---
    bool isOptionOn(int option);
    void setOptionOnOff(bool on, int option);

    // Key formation, shared with tests and tools that read the save file.
    static std::string characteristicKey(int character, int kind);
    static std::string purchasedItemKey(int item);
    static std::string optionKey(int option);

private:
    InfoMgr() = default;
    static SelectionListener& selectionListener() {
        static SelectionListener listener = nullptr;
        return listener;
    }
    static void tellSelection(Selection selection, int number) {
        if (SelectionListener listener = selectionListener())
            listener(selection, number);
    }

    int readInt(const std::string& key, int defaultValue);
    // A stored value outside [lowest, highest] (a hand-edited or damaged save) is logged once and
    // read as `fallback`, so no table index is ever formed from it.
    int readChecked(const std::string& key, int defaultValue, int lowest, int highest, int fallback);
    // The same with the nearest end of the range as the fallback.
    int readClamped(const std::string& key, int defaultValue, int lowest, int highest);
    bool readBool(const std::string& key, bool defaultValue);
    void writeInt(const std::string& key, int value);
    void writeBool(const std::string& key, bool value);
    // Reads the shown value (0 and up), adds, saturates at 0 and INT_MAX, writes; returns the result.
    int addToInt(const std::string& key, int delta);
    void flushUnlessBatched();

    int batchDepth = 0;
    bool repaired = false;
    BatchWatcher* batchWatcher = nullptr; // not owned
};
