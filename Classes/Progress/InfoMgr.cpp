/*
 * Turns each piece of player progress into a named key in the settings store. Getters go through
 * the read helpers, some of which bound the value, and setters go through writeInt or writeBool,
 * which flush at once unless a Batch is open. Some setters also update a live copy: selections go
 * to StageMgr, characteristic levels and item stocks to InfoTable, sound options to GameSoundMgr.
 * InfoTable in turn fills its cache from the getters here, so the two classes call each other.
 */
#include "Progress/InfoMgr.h"

#include "App/GameSoundMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<InfoMgr>& instanceSlot() {
    // A function-local static is built on the first call, so getInstance() works even during the
    // start-up of other static objects.
    static std::unique_ptr<InfoMgr> instance;
    return instance;
}

std::string makeKey(const char* fmt, ...) ENGINE_PRINTF(1, 2);
std::string makeKey(const char* fmt, ...) {
    // The longest key, from "characteristic_%02d_%02d", needs 38 characters even with two
    // eleven-character numbers, so no key built here is cut short.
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

bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

constexpr int kMusicOption = 0;
constexpr int kEffectsOption = 1;
// Achievement type whose units watch the accumulated coins.
constexpr int kAccumCoinAchieveType = 5;

} // namespace

InfoMgr* InfoMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new InfoMgr());
    return slot.get();
}

void InfoMgr::releaseInstance() {
    instanceSlot().reset();
}

// Batches nest through a counter: an inner batch raises it from 1 to 2, and its end brings it back
// to 1 without a flush.
InfoMgr::Batch::Batch() {
    ++InfoMgr::getInstance()->batchDepth;
}

InfoMgr::Batch::~Batch() {
    InfoMgr* info = InfoMgr::getInstance();
    // If the manager was released while this batch was open, getInstance() returns a new one whose
    // depth is 0. Going down to -1 would stop flushUnlessBatched from ever seeing 0 outside a
    // batch, and later writes would stay unflushed.
    if (info->batchDepth > 0)
        --info->batchDepth;
    info->flushUnlessBatched();
}

// ---------------------------------------------------------------------------------------------
// store access

int InfoMgr::readInt(const std::string& key, int defaultValue) {
    return store().getIntegerForKey(key, defaultValue);
}

// Only the returned value is corrected; the stored one stays as it is until a setter writes the
// key. The fallback is separate from the default because a missing key and a bad value may need
// different answers.
int InfoMgr::readChecked(const std::string& key, int defaultValue, int lowest, int highest, int fallback) {
    const int value = readInt(key, defaultValue);
    if (value >= lowest && value <= highest)
        return value;
    engine::logOnce("save:range:" + key, "save: %s = %d is outside %d..%d; using %d", key.c_str(), value,
                    lowest, highest, fallback);
    return fallback;
}

bool InfoMgr::readBool(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

// The store is changed first, then the watcher is told, and the flush comes last. The watcher
// therefore sees the new value in the store while it is still unflushed.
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

// Called after each write and at each batch end. Inside a batch the depth is above 0 and nothing
// happens, so the flush falls to the outermost batch's destructor.
void InfoMgr::flushUnlessBatched() {
    if (batchDepth == 0)
        store().flush();
}

int InfoMgr::addToInt(const std::string& key, int delta, bool clampAtZero) {
    // A long-lived record must not wrap round: sums saturate at the int range.
    int64_t sum = static_cast<int64_t>(readInt(key, 0)) + delta;
    if (sum > INT_MAX)
        sum = INT_MAX;
    if (sum < INT_MIN)
        sum = INT_MIN;
    // Taking away more than is there lands on 0: a stored 30 with a delta of -50 stores and
    // returns 0. The return value does not show the shortfall, so a caller that spends must
    // compare the balance with the price beforehand.
    if (clampAtZero && sum < 0)
        sum = 0;
    int value = static_cast<int>(sum);
    writeInt(key, value);
    return value;
}

// Character 0 with kind 2 gives "characteristic_00_02". These strings are the save format, so
// changing one makes the values stored under the old key read as missing.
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
    return readChecked("total_coin_cnt", 0, 0, INT_MAX, 0);
}

void InfoMgr::setTotalCoinCnt(int coins) {
    // A negative amount is stored as 0, which keeps the stored total inside the range the getter
    // accepts.
    writeInt("total_coin_cnt", coins < 0 ? 0 : coins);
}

int InfoMgr::addTotalCoinCnt(int deltaCoins) {
    return addToInt("total_coin_cnt", deltaCoins, true);
}

int InfoMgr::getTotalStarCnt() {
    return readChecked("total_star_cnt", 0, 0, INT_MAX, 0);
}

void InfoMgr::setTotalStarCnt(int stars) {
    writeInt("total_star_cnt", stars < 0 ? 0 : stars);
}

int InfoMgr::addTotalStarCnt(int deltaStars) {
    return addToInt("total_star_cnt", deltaStars, true);
}

// ---------------------------------------------------------------------------------------------
// user progress

int InfoMgr::getUserLevel() {
    // The raw value is read first only to pick the nearer end as fallback: a stored 0 reads as
    // level 1, and a value above the maximum reads as the maximum, so a level that is too high
    // does not drop the player to the start.
    const int level = readInt("UserLevel", 1);
    return readChecked("UserLevel", 1, 1, InfoTable::maxUserLevel, level < 1 ? 1 : InfoTable::maxUserLevel);
}

void InfoMgr::setUserLevel(int level) {
    // Stored as given; the limits are applied when getUserLevel reads it back.
    writeInt("UserLevel", level);
}

int InfoMgr::getUserExp() {
    return readChecked("UserExp", 0, 0, INT_MAX, 0);
}

void InfoMgr::setUserExp(int exp) {
    writeInt("UserExp", exp);
}

// ---------------------------------------------------------------------------------------------
// selections

// A selection that names nothing open falls back to the entry that is always open.
int InfoMgr::getCharNum() {
    // The number is bounded before the open check, because isCharacterOpen builds a key from
    // whatever number it gets.
    const int character = readChecked("CharacterNum", 0, 0, InfoTable::characterCount - 1, 0);
    return isCharacterOpen(character) ? character : 0;
}

int InfoMgr::getPetNum() {
    const int pet = readChecked("PetNum", 0, 0, InfoTable::petCount - 1, 0);
    return isPetOpen(pet) ? pet : 0;
}

int InfoMgr::getChapterNum() {
    const int chapter = readChecked("ChapterNum", 0, 0, InfoTable::chapterCount - 1, 0);
    // Chapters 0 and 1 both pass the open check, so a stored 1 is kept and only a closed chapter
    // falls back to 0.
    return isChapterOpen(chapter) ? chapter : 0;
}

// The range checks matter because the always-open rule answers "open" for any chapter below 2,
// and a negative number selected here would name assets that do not exist.
void InfoMgr::setCharNum(int character) {
    // A refused selection changes neither the store nor StageMgr, and the caller is not told.
    if (!inRange(character, InfoTable::characterCount) || !isCharacterOpen(character))
        return;
    writeInt("CharacterNum", character);
    StageMgr::getInstance()->charNum = character;
}

void InfoMgr::setPetNum(int pet) {
    if (!inRange(pet, InfoTable::petCount) || !isPetOpen(pet))
        return;
    writeInt("PetNum", pet);
    // InfoTable's current-pet lookups read StageMgr's petNum, not the store, so without this copy
    // they would go on answering for the former pet.
    StageMgr::getInstance()->petNum = pet;
}

void InfoMgr::setChapterNum(int chapter) {
    if (!inRange(chapter, InfoTable::chapterCount) || !isChapterOpen(chapter))
        return;
    writeInt("ChapterNum", chapter);
    StageMgr::getInstance()->curChapter = chapter;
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

bool InfoMgr::isChapterUnlocked(int chapter) {
    // Worked out from the entry before, not from the stored "unlocked" mark. Chapter 3 is unlocked
    // once chapter 2 is open, and chapter 2 is unlocked from the start because chapter 1 counts as
    // open.
    if (chapter == 0 || chapter == 1)
        return true;
    return isChapterOpen(chapter - 1);
}

// Writes the mark that isChapterUnlockAnnounced reads. It does not alter what isChapterUnlocked
// answers; the character and pet pairs below work the same way.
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

// Character 2 needs character 1 to be open; character 1 needs nothing, since character 0 is open
// from the start.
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

// Searches from the top down, so gaps do not matter: with chapters 2 and 4 open and 3 closed the
// answer is 4. The loop ends above 1 because chapter 1 needs no lookup.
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
    // Bounded like the user level: a stored -3 reads as 1, and a level above petMaxLevel reads as
    // petMaxLevel.
    const std::string key = makeKey("pet_%d_level", pet);
    const int level = readInt(key, 1);
    return readChecked(key, 1, 1, InfoTable::petMaxLevel, level < 1 ? 1 : InfoTable::petMaxLevel);
}

void InfoMgr::setPetLevel(int pet, int level) {
    writeInt(makeKey("pet_%d_level", pet), level);
}

int InfoMgr::getCharacteristicLevel(int character, int kind) {
    // InfoTable::Create calls this method while filling its cache. The two limit lookups read
    // constant tables and do not start Create again, which keeps the calls from looping.
    const InfoTable* table = InfoTable::getInstance();
    const int lowest = table->getCharacteristicMinLevel(character, kind);
    const int highest = table->getCharacteristicMaxLevel(character, kind);
    // The limits differ by character. For character 1 and kind 2 they are 3 and 7, so a missing
    // record reads 3, a stored 1 reads 3 and a stored 9 reads 7. A characteristic the character
    // lacks has 0 for both limits and reads 0.
    const int level = readInt(characteristicKey(character, kind), lowest);
    return readChecked(characteristicKey(character, kind), lowest, lowest, highest,
                       level < lowest ? lowest : highest);
}

void InfoMgr::setCharacteristicLevel(int character, int kind, int level) {
    writeInt(characteristicKey(character, kind), level);
    // The table serves levels from its cache, so without this call it would keep answering with
    // the old level once the cache is filled.
    InfoTable::getInstance()->setCharacteristicLevel(character, kind, level);
}

// ---------------------------------------------------------------------------------------------
// purchasable items

int InfoMgr::getPurchasedItemCnt(int item) {
    return readChecked(purchasedItemKey(item), 0, 0, INT_MAX, 0);
}

void InfoMgr::addPurchasedItemCnt(int item, int deltaCount) {
    // The cache gets the stock that was really stored, not the delta. With 2 in stock and a delta
    // of -5, both the store and the cache end at 0.
    int stock = addToInt(purchasedItemKey(item), deltaCount, true);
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
    return readInt(makeKey("chapter_best_%d", chapter), 0);
}

void InfoMgr::setChapterBest(int chapter, int scorePoints) {
    // An equal score writes nothing and so causes no flush. A missing best reads as 0, so a first
    // score of 0 is not stored either.
    if (scorePoints > getChapterBest(chapter))
        writeInt(makeKey("chapter_best_%d", chapter), scorePoints);
}

int InfoMgr::getAccumChapterScore(int chapter) {
    return readInt(makeKey("chapter_score_%d", chapter), 0);
}

void InfoMgr::addAccumChapterScore(int chapter, int scorePoints) {
    // Accumulators are not clamped at 0, unlike coins, stars and item stocks, so a negative amount
    // can take the sum below 0.
    addToInt(makeKey("chapter_score_%d", chapter), scorePoints, false);
}

int InfoMgr::getAccumCoin() {
    return readInt("accum_coin", 0);
}

void InfoMgr::addAccumCoin(int coins) {
    // Once the whole achievement type is clear the running sum is no longer needed, and leaving
    // here saves a store write and a flush for each gain.
    if (AchieveMgr::getInstance()->isTypeAllClear(kAccumCoinAchieveType))
        return;
    addToInt("accum_coin", coins, false);
}

int InfoMgr::getAccumItemCnt(int kind) {
    return readInt(makeKey("accum_item_%d", kind), 0);
}

void InfoMgr::addAccumItemCnt(int kind, int count) {
    addToInt(makeKey("accum_item_%d", kind), count, false);
}

// ---------------------------------------------------------------------------------------------
// achievements

bool InfoMgr::isAchieveComplete(int index) {
    return readBool(makeKey("achieve_complete_%d", index), false);
}

void InfoMgr::setAchieveComplete(int index) {
    // Stores true and nothing else, so completing the same achievement twice is harmless.
    writeBool(makeKey("achieve_complete_%d", index), true);
}

// ---------------------------------------------------------------------------------------------
// options

bool InfoMgr::isOptionOn(int option) {
    // An option that was never stored counts as on, so music and effects play on a fresh save.
    return readBool(optionKey(option), true);
}

// The choice is stored for the next start and also passed to GameSoundMgr so that it takes effect
// now. Any option number is stored, but only 0 and 1 reach the sound manager.
void InfoMgr::setOptionOnOff(bool on, int option) {
    writeBool(optionKey(option), on);
    if (option == kMusicOption)
        GameSoundMgr::getInstance()->setMusicOnOff(on);
    else if (option == kEffectsOption)
        GameSoundMgr::getInstance()->setSoundOnOff(on);
}
