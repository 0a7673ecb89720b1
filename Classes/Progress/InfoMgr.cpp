/*
 * Turns each question about the player's progress into a read of one named key in the settings
 * store, and each change into a write of that key. Numbers pass through readChecked or readClamped
 * on the way out, so callers see values inside the allowed range even when the stored one is not.
 * Writes meet in writeInt and writeBool, which flush at once unless a Batch is open. Some setters
 * also pass the new value on, to InfoTable, the selection listener or GameSoundMgr, after storing
 * it. repairRecord belongs before other use, because it compares the raw numbers with what the
 * getters show.
 */
#include "Progress/InfoMgr.h"

#include "App/GameSoundMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoTable.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<InfoMgr>& instanceSlot() {
    static std::unique_ptr<InfoMgr> instance;
    return instance;
}

// Builds a store key from a printf format, so "pet_%d_level" with 3 gives "pet_3_level". The
// buffer holds 63 characters and the terminator; a longer key would be cut there, and two keys
// that differ only after the cut would share one stored value.
std::string makeKey(const char* fmt, ...) ENGINE_PRINTF(1, 2);
std::string makeKey(const char* fmt, ...) {
    char buffer[64];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

engine::SettingsStore& store() {
    return engine::SettingsStore::getInstance();
}

// The upper end is excluded: with a count of 6, the values 0 to 5 pass.
bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

constexpr int kMusicOption = 0;
constexpr int kEffectsOption = 1;
// Achievement type whose units watch the accumulated coins.
constexpr int kAccumCoinAchieveType = 5;
// Special item types counted for the item achievements.
constexpr int kFirstSpecialItemType = 1;
constexpr int kLastSpecialItemType = 6;

} // namespace

// The option reader is installed only once the slot is filled, so a reader called straight away
// finds the instance instead of creating another. It looks the instance up on each call and
// captures no pointer, which keeps it usable after releaseInstance.
InfoMgr* InfoMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new InfoMgr());
        GameSoundMgr::setOptionReader([](int option) { return InfoMgr::getInstance()->isOptionOn(option); });
    }
    return slot.get();
}

void InfoMgr::releaseInstance() {
    instanceSlot().reset();
}

// Batches nest by counting. When AchieveUnit::calcCurStatus opens one inside a caller's batch, the
// depth goes 1, 2, 1, 0, and only the step to 0 flushes.
InfoMgr::Batch::Batch() {
    ++InfoMgr::getInstance()->batchDepth;
}

// The instance is looked up again because it may have been released and recreated while the batch
// was open. The new one starts at depth 0, and the test keeps it from dropping to -1, where
// flushUnlessBatched would not flush.
InfoMgr::Batch::~Batch() {
    InfoMgr* info = InfoMgr::getInstance();
    if (info->batchDepth > 0)
        --info->batchDepth;
    info->flushUnlessBatched();
}

// ---------------------------------------------------------------------------------------------
// store access

int InfoMgr::readInt(const std::string& key, int defaultValue) {
    return store().getIntegerForKey(key, defaultValue);
}

// Two substitutes are at work: defaultValue stands in for a key that is absent, fallback for a
// number outside the range. The stored number is left as it is; only repairRecord or a later write
// replaces it.
int InfoMgr::readChecked(const std::string& key, int defaultValue, int lowest, int highest, int fallback) {
    const int value = readInt(key, defaultValue);
    if (value >= lowest && value <= highest)
        return value;
    engine::logOnce("save:range:" + key, "save: %s = %d is outside %d..%d; using %d", key.c_str(), value,
                    lowest, highest, fallback);
    return fallback;
}

// The first read only picks the nearer end; readChecked then reads again and decides. For a range
// of 1 to 10, a stored 0 reads as 1 and a stored 50 as 10. An in-range value also passes highest
// along, but it goes unused.
int InfoMgr::readClamped(const std::string& key, int defaultValue, int lowest, int highest) {
    const int value = readInt(key, defaultValue);
    return readChecked(key, defaultValue, lowest, highest, value < lowest ? lowest : highest);
}

bool InfoMgr::readBool(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

// Stores the number without a range check, so limits are up to the setter before it or the getter
// after it. The watcher hears of the change when the store already holds it but the batch has not
// flushed it.
void InfoMgr::writeInt(const std::string& key, int value) {
    store().setIntegerForKey(key, value);
    if (batchDepth > 0 && batchWatcher != nullptr)
        batchWatcher->changedInBatch();
    flushUnlessBatched();
}

void InfoMgr::writeBool(const std::string& key, bool value) {
    store().setBoolForKey(key, value);
    if (batchDepth > 0 && batchWatcher != nullptr)
        batchWatcher->changedInBatch();
    flushUnlessBatched();
}

void InfoMgr::flushUnlessBatched() {
    if (batchDepth == 0)
        store().flush();
}

// Returns the total actually stored, which can differ from the plain sum: 100 with a delta of -150
// gives 0, not -50. A spend beyond the balance is therefore not refused, and a caller that must
// refuse it has to compare first.
int InfoMgr::addToInt(const std::string& key, int delta) {
    // The sum starts from what the getters show, so a damaged stored value is never added to, and
    // it saturates at 0 and the int range: a long-lived record must not wrap round.
    int64_t sum = static_cast<int64_t>(readClamped(key, 0, 0, INT_MAX)) + delta;
    if (sum > INT_MAX)
        sum = INT_MAX;
    if (sum < 0)
        sum = 0;
    int value = static_cast<int>(sum);
    writeInt(key, value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// the record as loaded

void InfoMgr::repairRecord() {
    if (repaired)
        return;
    // Set before the work starts, so the pass runs at most once per instance, even when it finds
    // nothing to mend.
    repaired = true;
    // Differences are gathered first and written later, so the loaded file can be kept aside
    // before the record changes.
    struct Fix {
        std::string key;
        int stored;
        int shown;
    };
    std::vector<Fix> fixes;
    // Every ranged integer: where the stored value is not what its getter shows, the getter wins.
    auto check = [&fixes](const std::string& key, int shown) {
        // An absent key is no damage: its getter shows the default, and nothing needs storing.
        if (!store().hasKey(key))
            return;
        const int stored = store().getIntegerForKey(key, shown);
        if (stored != shown)
            fixes.push_back({key, stored, shown});
    };
    check("total_coin_cnt", getTotalCoinCnt());
    check("total_star_cnt", getTotalStarCnt());
    check("UserLevel", getUserLevel());
    // The limit for experience comes from the level as shown, not as stored, so the two mended
    // values fit each other.
    check("UserExp", getUserExp());
    // The selection getters also check that the entry is open, so a number within range can still
    // be replaced: character 2 selected but not open is stored as 0.
    check("CharacterNum", getCharNum());
    check("PetNum", getPetNum());
    check("ChapterNum", getChapterNum());
    const InfoTable* table = InfoTable::getInstance();
    for (int pet = 0; pet < InfoTable::petCount; ++pet)
        check(makeKey("pet_%d_level", pet), getPetLevel(pet));
    // Only pairs the table knows as characteristics are checked, since the level limits come from
    // that table.
    for (int character = 0; character < InfoTable::characterCount; ++character)
        for (int kind = 0; kind < InfoTable::characteristicKindCount; ++kind)
            if (table->isCharacteristic(character, kind))
                check(characteristicKey(character, kind), getCharacteristicLevel(character, kind));
    for (int item = 0; item < InfoTable::purchasableItemCount; ++item)
        check(purchasedItemKey(item), getPurchasedItemCnt(item));
    for (int chapter = 0; chapter < InfoTable::chapterCount; ++chapter) {
        check(makeKey("chapter_best_%d", chapter), getChapterBest(chapter));
        check(makeKey("chapter_score_%d", chapter), getAccumChapterScore(chapter));
    }
    check("accum_coin", getAccumCoin());
    for (int kind = kFirstSpecialItemType; kind <= kLastSpecialItemType; ++kind)
        check(makeKey("accum_item_%d", kind), getAccumItemCnt(kind));
    // A sound record leaves here without a copy aside and without a write.
    if (fixes.empty())
        return;
    for (const Fix& fix : fixes)
        engine::log("save: %s = %d is outside its range; stored as %d", fix.key.c_str(), fix.stored,
                    fix.shown);
    std::string keptAs;
    store().keepLoadedFileAside("held " + std::to_string(fixes.size()) + " value(s) out of range", keptAs);
    // One write for them all, so the file agrees with what the game shows and adds to.
    Batch together;
    // Goes past the setters on purpose of effect: setChapterBest would ignore a value equal to the
    // best already shown, and the selection setters would call the listener.
    for (const Fix& fix : fixes)
        writeInt(fix.key, fix.shown);
}

// Both numbers are padded to two digits, so character 1 with kind 3 gives "characteristic_01_03".
// Changing the format would leave levels saved under the old keys unread.
std::string InfoMgr::characteristicKey(int character, int kind) {
    return makeKey("characteristic_%02d_%02d", character, kind);
}

std::string InfoMgr::purchasedItemKey(int item) {
    return makeKey("purchasedItemCnt_%02d", item);
}

std::string InfoMgr::optionKey(int option) {
    return makeKey("OPTION_%02d", option);
}

// ---------------------------------------------------------------------------------------------
// currency

int InfoMgr::getTotalCoinCnt() {
    return readClamped("total_coin_cnt", 0, 0, INT_MAX);
}

void InfoMgr::setTotalCoinCnt(int coins) {
    writeInt("total_coin_cnt", coins < 0 ? 0 : coins);
}

int InfoMgr::addTotalCoinCnt(int deltaCoins) {
    return addToInt("total_coin_cnt", deltaCoins);
}

int InfoMgr::getTotalStarCnt() {
    return readClamped("total_star_cnt", 0, 0, INT_MAX);
}

void InfoMgr::setTotalStarCnt(int stars) {
    writeInt("total_star_cnt", stars < 0 ? 0 : stars);
}

int InfoMgr::addTotalStarCnt(int deltaStars) {
    return addToInt("total_star_cnt", deltaStars);
}

// ---------------------------------------------------------------------------------------------
// user progress

int InfoMgr::getUserLevel() {
    return readClamped("UserLevel", 1, 1, InfoTable::maxUserLevel);
}

// Stores the level as given; getUserLevel limits it to 1 through maxUserLevel when it is read.
void InfoMgr::setUserLevel(int level) {
    writeInt("UserLevel", level);
}

// Below the top level, experience never exceeds what one run can bring on top of a full level:
// the cut line of this level and of the next. More (a damaged record) would pay a level-up on
// every run. The top level has no level-up to give away.
int InfoMgr::getUserExp() {
    const InfoTable* table = InfoTable::getInstance();
    const int level = getUserLevel();
    // Leaving here at the top level also keeps the lookup of level + 1 below from going past the
    // last level.
    if (level >= InfoTable::maxUserLevel)
        return readClamped("UserExp", 0, 0, INT_MAX);
    // With cut lines of, say, 100 for this level and 150 for the next, the limit is 250, and a
    // stored 900 reads as 250. The sum is formed in 64 bits so that adding two ints cannot
    // overflow.
    const int64_t highest =
        static_cast<int64_t>(table->getLevelUpgradeCutLine(level)) + table->getLevelUpgradeCutLine(level + 1);
    return readClamped("UserExp", 0, 0, static_cast<int>(highest));
}

void InfoMgr::setUserExp(int exp) {
    writeInt("UserExp", exp);
}

// ---------------------------------------------------------------------------------------------
// selections

// A selection that names nothing open falls back to the entry that is always open.
int InfoMgr::getCharNum() {
    // Falls back to 0 rather than to the nearest end, because the last character may be closed
    // while character 0 is always open.
    const int character = readChecked("CharacterNum", 0, 0, InfoTable::characterCount - 1, 0);
    return isCharacterOpen(character) ? character : 0;
}

int InfoMgr::getPetNum() {
    const int pet = readChecked("PetNum", 0, 0, InfoTable::petCount - 1, 0);
    return isPetOpen(pet) ? pet : 0;
}

int InfoMgr::getChapterNum() {
    const int chapter = readChecked("ChapterNum", 0, 0, InfoTable::chapterCount - 1, 0);
    return isChapterOpen(chapter) ? chapter : 0;
}

// The range checks matter because the always-open rule answers "open" for any chapter below 2,
// and a negative number selected here would name assets that do not exist.
void InfoMgr::setCharNum(int character) {
    if (!inRange(character, InfoTable::characterCount) || !isCharacterOpen(character))
        return;
    // The store is written before the listener is told, so a listener that reads the selection
    // back gets the new one. A refused selection returns earlier and reaches neither.
    writeInt("CharacterNum", character);
    tellSelection(Selection::Character, character);
}

void InfoMgr::setPetNum(int pet) {
    if (!inRange(pet, InfoTable::petCount) || !isPetOpen(pet))
        return;
    writeInt("PetNum", pet);
    tellSelection(Selection::Pet, pet);
}

void InfoMgr::setChapterNum(int chapter) {
    if (!inRange(chapter, InfoTable::chapterCount) || !isChapterOpen(chapter))
        return;
    writeInt("ChapterNum", chapter);
    tellSelection(Selection::Chapter, chapter);
}

// ---------------------------------------------------------------------------------------------
// open and unlocked state

bool InfoMgr::isChapterOpen(int chapter) {
    if (chapter <= 1)
        return true;
    return readBool(makeKey("chapter_%d_open", chapter), false);
}

void InfoMgr::setChapterOpen(int chapter) {
    writeBool(makeKey("chapter_%d_open", chapter), true);
}

// Derived from the chapter before it, not from the stored "unlocked" mark. Chapter 4 needs chapter
// 3 open; chapter 2 is always unlocked, because chapter 1 is always open.
bool InfoMgr::isChapterUnlocked(int chapter) {
    if (chapter == 0 || chapter == 1)
        return true;
    return isChapterOpen(chapter - 1);
}

// Writes the mark that isChapterUnlockAnnounced reads. It changes neither isChapterUnlocked nor
// isChapterOpen.
void InfoMgr::setChapterUnlocked(int chapter) {
    writeBool(makeKey("chapter_%d_unlocked", chapter), true);
}

bool InfoMgr::isChapterUnlockAnnounced(int chapter) {
    return readBool(makeKey("chapter_%d_unlocked", chapter), false);
}

bool InfoMgr::isCharacterOpen(int character) {
    if (character == 0)
        return true;
    return readBool(makeKey("character_%d_open", character), false);
}

void InfoMgr::setCharacterOpen(int character) {
    writeBool(makeKey("character_%d_open", character), true);
}

// Unlike chapter 1, character 1 is unlocked from the start but not open, so character 2 stays
// locked until setCharacterOpen(1) has been called.
bool InfoMgr::isCharacterUnlocked(int character) {
    if (character == 0 || character == 1)
        return true;
    return isCharacterOpen(character - 1);
}

void InfoMgr::setCharacterUnlocked(int character) {
    writeBool(makeKey("character_%d_unlocked", character), true);
}

bool InfoMgr::isCharacterUnlockAnnounced(int character) {
    return readBool(makeKey("character_%d_unlocked", character), false);
}

bool InfoMgr::isPetOpen(int pet) {
    if (pet == 0)
        return true;
    return readBool(makeKey("pet_%d_open", pet), false);
}

void InfoMgr::setPetOpen(int pet) {
    writeBool(makeKey("pet_%d_open", pet), true);
}

// Follows the character rule: pet 1 is available from the start, and pet 3 needs pet 2 open.
bool InfoMgr::isPetUnlocked(int pet) {
    if (pet == 0 || pet == 1)
        return true;
    return isPetOpen(pet - 1);
}

void InfoMgr::setPetUnlocked(int pet) {
    writeBool(makeKey("pet_%d_unlocked", pet), true);
}

bool InfoMgr::isPetUnlockAnnounced(int pet) {
    return readBool(makeKey("pet_%d_unlocked", pet), false);
}

// Searches from the top, so gaps do not matter: with 2 and 4 open and 3 closed the answer is 4.
// The loop stops above 1, which needs no lookup.
int InfoMgr::getMaxOpenChapter() {
    for (int chapter = InfoTable::chapterCount - 1; chapter > 1; --chapter) {
        if (isChapterOpen(chapter))
            return chapter;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// pets and characteristics

int InfoMgr::getPetLevel(int pet) {
    // Whether the pet is open plays no part: a pet with no stored level reads as level 1.
    return readClamped(makeKey("pet_%d_level", pet), 1, 1, InfoTable::petMaxLevel);
}

void InfoMgr::setPetLevel(int pet, int level) {
    writeInt(makeKey("pet_%d_level", pet), level);
}

// The limits depend on the pair, so the table is asked each time. The minimum serves both as the
// default for a level never stored and as the lower end.
int InfoMgr::getCharacteristicLevel(int character, int kind) {
    const InfoTable* table = InfoTable::getInstance();
    const int lowest = table->getCharacteristicMinLevel(character, kind);
    const int highest = table->getCharacteristicMaxLevel(character, kind);
    return readClamped(characteristicKey(character, kind), lowest, lowest, highest);
}

// The level is held in the store and in InfoTable, so both are updated here; writing only the key
// would leave the table with the old level.
void InfoMgr::setCharacteristicLevel(int character, int kind, int level) {
    writeInt(characteristicKey(character, kind), level);
    InfoTable::getInstance()->setCharacteristicLevel(character, kind, level);
}

// ---------------------------------------------------------------------------------------------
// purchasable items

int InfoMgr::getPurchasedItemCnt(int item) {
    return readClamped(purchasedItemKey(item), 0, 0, INT_MAX);
}

// InfoTable receives the resulting stock, not the delta, so both agree even when the sum
// saturates: 2 with a delta of -3 gives 0 in each.
void InfoMgr::addPurchasedItemCnt(int item, int deltaCount) {
    const int stock = addToInt(purchasedItemKey(item), deltaCount);
    InfoTable::getInstance()->setCurPurchasedItemCnt(item, stock);
}

bool InfoMgr::isBingoTicketOwed() {
    return readBool("bingo_ticket_owed", false);
}

void InfoMgr::setBingoTicketOwed(bool owed) {
    writeBool("bingo_ticket_owed", owed);
}

// ---------------------------------------------------------------------------------------------
// scores and accumulators

int InfoMgr::getChapterBest(int chapter) {
    return readClamped(makeKey("chapter_best_%d", chapter), 0, 0, INT_MAX);
}

// Compares with the best as shown. An equal or lower score writes nothing and so causes no flush.
void InfoMgr::setChapterBest(int chapter, int scorePoints) {
    if (scorePoints > getChapterBest(chapter))
        writeInt(makeKey("chapter_best_%d", chapter), scorePoints);
}

int InfoMgr::getAccumChapterScore(int chapter) {
    return readClamped(makeKey("chapter_score_%d", chapter), 0, 0, INT_MAX);
}

void InfoMgr::addAccumChapterScore(int chapter, int scorePoints) {
    addToInt(makeKey("chapter_score_%d", chapter), scorePoints);
}

int InfoMgr::getAccumCoin() {
    return readClamped("accum_coin", 0, 0, INT_MAX);
}

// Freezing the counter does not undo an achievement, since a completed AchieveUnit no longer reads
// it.
void InfoMgr::addAccumCoin(int coins) {
    if (AchieveMgr::getInstance()->isTypeAllClear(kAccumCoinAchieveType))
        return;
    addToInt("accum_coin", coins);
}

int InfoMgr::getAccumItemCnt(int kind) {
    return readClamped(makeKey("accum_item_%d", kind), 0, 0, INT_MAX);
}

// Any kind gets a key of its own, but repairRecord checks only kinds 1 to 6.
void InfoMgr::addAccumItemCnt(int kind, int count) {
    addToInt(makeKey("accum_item_%d", kind), count);
}

// ---------------------------------------------------------------------------------------------
// achievements

bool InfoMgr::isAchieveComplete(int index) {
    return readBool(makeKey("achieve_complete_%d", index), false);
}

// Flushes by itself when no batch is open. AchieveUnit::calcCurStatus therefore opens one around
// this call and the star payment, so that the mark cannot be saved without the reward.
void InfoMgr::setAchieveComplete(int index) {
    writeBool(makeKey("achieve_complete_%d", index), true);
}

// ---------------------------------------------------------------------------------------------
// options

bool InfoMgr::isOptionOn(int option) {
    return readBool(optionKey(option), true);
}

// The value is stored before GameSoundMgr is told, so its option reader already returns the new
// setting. Options other than 0 and 1 are only stored.
void InfoMgr::setOptionOnOff(bool on, int option) {
    writeBool(optionKey(option), on);
    if (option == kMusicOption)
        GameSoundMgr::getInstance()->setMusicOnOff(on);
    else if (option == kEffectsOption)
        GameSoundMgr::getInstance()->setSoundOnOff(on);
}
