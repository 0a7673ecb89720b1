/*
 * Answers balance questions from constant tables: a getter checks its index, reads one row and
 * returns 0 or an all-zero row when the index is outside the table, while the experience curve
 * returns -1 instead. Player state comes in two ways. Pet levels are asked of InfoMgr on each
 * call, whereas characteristic levels and item stocks are copied once into member arrays by
 * Create, which the cached readers trigger themselves. The setters change only those arrays.
 * getDuration joins both sides, adding the pet's plus seconds to the characteristic's value.
 */
#include "Progress/InfoTable.h"

#include "App/GameCommon.h"
#include "Progress/CharacteristicKind.h"
#include "Progress/InfoMgr.h"

#include <memory>

namespace {

using LevelInfo = InfoTable::LevelInfo;

// A function-local static is built on first call, so getInstance works even when called while
// other globals are still being initialised.
std::unique_ptr<InfoTable>& instanceSlot() {
    static std::unique_ptr<InfoTable> instance;
    return instance;
}

bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

// Expects low <= high.
int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// --- experience curve: bands of levels with their first value and step per level ---
struct CutLineBand {
    int firstLevel;
    int lastLevel;
    int firstValue;
    int step;
};
// Bands ascend without gaps or overlap from 1 to 100. Up to level 99 each band opens one of its
// own steps above the previous band's last value: level 9 needs 400 + 8 * 200 = 2000, so level 10
// starts at 2000 + 400 = 2400. Editing a step means recomputing the first values of the bands
// after it.
constexpr CutLineBand kCutLineBands[] = {
    {1, 9, 400, 200},      {10, 24, 2400, 400},   {25, 34, 8600, 600},   {35, 49, 14800, 800},
    {50, 59, 27000, 1000}, {60, 69, 37200, 1200}, {70, 79, 49400, 1400}, {80, 89, 63600, 1600},
    {90, 99, 79800, 1800}, {100, 100, 100000, 0},
};

// --- shops ---
constexpr int kBuyCoinCnt[InfoTable::shopPackCount] = {10000, 55000, 132000, 312000, 720000};
// Pairs by index with kBuyCoinCnt. Pack 0 gives 1000 coins per star and pack 4 gives 1500, so
// changing one list alone shifts that rate.
constexpr int kBuyCoinCostStars[InfoTable::shopPackCount] = {10, 50, 110, 240, 480};
constexpr int kBuyStarCnt[InfoTable::shopPackCount] = {5, 27, 60, 180, 340};
// This list and the next are alternative prices for the same kBuyStarCnt packs, so all three must
// keep the same order.
constexpr int kBuyStarCostWon[InfoTable::shopPackCount] = {1100, 5500, 11000, 29700, 49500};
constexpr int kBuyStarCostOther[InfoTable::shopPackCount] = {0, 4, 9, 26, 44};

// --- characteristic values by kind and level (kind 0 and 7 are never used and read 0) ---
constexpr float kLifeSavingPercent[InfoTable::characteristicMaxTableLevel + 1] = {0,  0,  3,  6,  9, 12,
                                                                                  15, 18, 22, 26, 30};
// Indexed by level, 5 seconds plus half a second per level. Row 0 is also what getDuration uses
// for a character that lacks the kind, so it must stay a usable base value.
constexpr float kEffectSeconds[InfoTable::characteristicMaxTableLevel + 1] = {5, 5.5, 6, 6.5, 7, 7.5,
                                                                              8, 8.5, 9, 9.5, 10};

// --- characters: default life and the characteristics each one has ---
struct CharacteristicRange {
    // When false, both levels are 0, and the level getter reports 0 whatever the cache holds.
    bool has;
    int minLevel;
    int maxLevel;
};
struct CharacterRow {
    int defaultLife;
    CharacteristicRange kinds[InfoTable::characteristicKindCount];
};
// With level, minimum and maximum all 0, the "level below maximum" test fails, so an absent
// characteristic is never upgradable and costs nothing.
constexpr CharacteristicRange kNone = {false, 0, 0};
constexpr CharacterRow kCharacters[InfoTable::characterCount] = {
    {100, {kNone, {true, 1, 10}, {true, 1, 5}, {true, 1, 5}, kNone, {true, 1, 5}, kNone, kNone}},
    {120, {kNone, {true, 1, 10}, {true, 3, 7}, {true, 3, 7}, kNone, {true, 3, 7}, {true, 1, 10}, kNone}},
    {140, {kNone, {true, 1, 10}, {true, 6, 10}, {true, 6, 10}, {true, 1, 10}, {true, 6, 10}, kNone, kNone}},
};

constexpr int kUpgradeBaseFee[InfoTable::characteristicKindCount] = {0,    1400, 1000, 1200,
                                                                     4200, 1000, 2800, 0};
// Fee multiplier and per-level coins for characters 0, 1 and 2.
constexpr float kUpgradeFeeFactor[InfoTable::characterCount] = {1, 2, 3};
constexpr float kUpgradeFeePerLevel[InfoTable::characterCount] = {500, 700, 1200};

// --- pets, levels 0 (zeros) to 8 ---
constexpr int kPetLevelRows = InfoTable::petMaxLevel + 1;
// Columns follow the field order of LevelInfo. The two prices in a row are what it costs to reach
// that level, not to leave it: pet 0 pays 1000 coins or 1 star in row 2 to go from level 1 to 2.
constexpr LevelInfo kPets[InfoTable::petCount][kPetLevelRows] = {
    {{0, 0, 0, 0, 0},
     {27, 4, 0, 0, 0},
     {25, 4.5f, 0, 1000, 1},
     {23, 5, 0, 1500, 1},
     {21, 5.5f, 0, 2000, 1},
     {19, 6, 0, 2500, 2},
     {17, 6.5f, 0, 3000, 2},
     {15, 7, 0, 3500, 2},
     {13, 7.5f, 0, 4000, 3}},
    {{0, 0, 0, 0, 0},
     {30, 0, 0, 0, 0},
     {28, 0, 0, 2000, 3},
     {26, 0, 0, 3000, 3},
     {24, 0, 0, 4000, 3},
     {22, 0, 0, 5000, 4},
     {20, 0, 0, 6000, 4},
     {18, 0, 0, 7000, 4},
     {16, 0, 0, 8000, 4}},
    {{0, 0, 0, 0, 0},
     {27, 5, 1, 0, 0},
     {25, 5.5f, 1.5f, 3000, 4},
     {23, 6, 2, 4000, 5},
     {21, 6.5f, 2.5f, 5000, 5},
     {19, 7, 3, 6000, 6},
     {17, 7.5f, 3.5f, 7000, 6},
     {15, 8, 4, 8000, 6},
     {13, 8.5f, 5, 9000, 8}},
    {{0, 0, 0, 0, 0},
     {30, 5, 1, 0, 0},
     {28, 5.5f, 1.5f, 4000, 7},
     {26, 6, 2, 5000, 8},
     {24, 6.5f, 2.5f, 6000, 8},
     {22, 7, 3, 7000, 9},
     {20, 7.5f, 3.5f, 8000, 9},
     {18, 8, 4, 9000, 9},
     {16, 8.5f, 5, 10000, 10}},
    {{0, 0, 0, 0, 0},
     {27, 5, 1, 0, 0},
     {25, 5.5f, 1.5f, 5000, 9},
     {23, 6, 2, 6000, 10},
     {21, 6.5f, 2.5f, 7000, 10},
     {19, 7, 3, 8000, 11},
     {17, 7.5f, 3.5f, 9000, 11},
     {15, 8, 4, 10000, 11},
     {13, 8.5f, 5, 11000, 13}},
    {{0, 0, 0, 0, 0},
     {27, 5, 1, 0, 0},
     {25, 5.5f, 1.5f, 7000, 12},
     {23, 6, 2, 8000, 14},
     {21, 6.5f, 2.5f, 9000, 14},
     {19, 7, 3, 10000, 16},
     {17, 7.5f, 3.5f, 11000, 16},
     {15, 8, 4, 12000, 18},
     {13, 8.5f, 5, 13000, 20}},
};

// The item kind whose effect each pet lengthens (0: none): pet 2 the shield (5), pet 3 the magnet
// (3), pet 4 the star (6), pet 5 the dash (4).
constexpr int kPetBoostedKind[InfoTable::petCount] = {0, 0, 5, 3, 6, 4};

// --- pre-run items ---
constexpr float kItemDurationSeconds[InfoTable::purchasableItemCount] = {7, 0, 0, 7, 7, 0, 7, 0};
constexpr int kItemCoinFee[InfoTable::purchasableItemCount] = {1200, 3000, 4000, 600, 800, 5000, 2000, 500};

// --- opening: unlock level, coins, stars (-1: not sold for stars); index = entry number ---
struct OpenRow {
    int unlockLevel;
    int coins;
    // Only the chapter getter reads this field, and the chapter rows hold no -1.
    int stars;
};
constexpr OpenRow kNoRow = {0, 0, 0};
constexpr OpenRow kPetOpen[InfoTable::petCount] = {
    kNoRow, {10, 5000, -1}, {20, 50000, -1}, {30, 70000, -1}, {50, 100000, -1}, {70, 150000, -1},
};
constexpr OpenRow kChapterOpen[InfoTable::chapterCount] = {
    kNoRow, kNoRow, {15, 0, 20}, {35, 0, 40}, {55, 0, 80}, {75, 0, 120},
};
constexpr OpenRow kCharacterOpen[InfoTable::characterCount] = {kNoRow, {40, 50000, -1}, {60, 300000, -1}};

// Both indexes are checked here, so callers may pass any pet and level, including one past the
// top. The zero row is static because a reference to it is returned.
const LevelInfo& petRow(int pet, int level) {
    static constexpr LevelInfo kZero = {0, 0, 0, 0, 0};
    if (!inRange(pet, InfoTable::petCount) || !inRange(level, kPetLevelRows))
        return kZero;
    return kPets[pet][level];
}

// The one bounds check for character and kind. A true `has` therefore also proves that both are
// valid indexes, which the cache accessors rely on.
const CharacteristicRange& rangeOf(int character, int kind) {
    if (!inRange(character, InfoTable::characterCount) || !inRange(kind, InfoTable::characteristicKindCount))
        return kNone;
    return kCharacters[character].kinds[kind];
}

} // namespace

InfoTable* InfoTable::getInstance() {
    auto& slot = instanceSlot();
    // The constructor is private, so the object is made with new inside this member rather than
    // through std::make_unique.
    if (!slot)
        slot.reset(new InfoTable());
    return slot.get();
}

// Destroys the object, so pointers taken from getInstance earlier must not be used afterwards.
// Both caches and the bonus life go with it.
void InfoTable::resetForTests() {
    instanceSlot().reset();
}

void InfoTable::Create() {
    // A second load would overwrite the caches with InfoMgr's values, so the flag makes the first
    // load the only one for this object.
    if (created)
        return;
    InfoMgr* info = InfoMgr::getInstance();
    for (int character = 0; character < characterCount; ++character) {
        for (int kind = 0; kind < characteristicKindCount; ++kind) {
            // Kinds the character lacks are not asked for and keep their initial 0.
            if (rangeOf(character, kind).has)
                characteristicLevels[character][kind] = info->getCharacteristicLevel(character, kind);
        }
    }
    for (int item = 0; item < purchasableItemCount; ++item)
        purchasedItemCnts[item] = info->getPurchasedItemCnt(item);
    created = true;
}

void InfoTable::ensureCreated() {
    if (!created)
        Create();
}

// ---------------------------------------------------------------------------------------------

int InfoTable::getLevelUpgradeCutLine(int level) const {
    for (const CutLineBand& band : kCutLineBands) {
        // Both ends are inclusive. Level 27 falls in the band from 25 to 34 and gives 8600 + 600 *
        // 2 = 9800.
        if (level >= band.firstLevel && level <= band.lastLevel)
            return band.firstValue + band.step * (level - band.firstLevel);
    }
    return -1;
}

int InfoTable::getBuyCoinCnt(int pack) const {
    return inRange(pack, shopPackCount) ? kBuyCoinCnt[pack] : 0;
}

int InfoTable::getBuyCoinCost(int pack) const {
    return inRange(pack, shopPackCount) ? kBuyCoinCostStars[pack] : 0;
}

int InfoTable::getBuyStarCnt(int pack) const {
    return inRange(pack, shopPackCount) ? kBuyStarCnt[pack] : 0;
}

int InfoTable::getBuyStarCost(int pack) const {
    if (!inRange(pack, shopPackCount))
        return 0;
    // The language is read on each call, so the price list follows a language change at once.
    bool korean = GameCommon::getInstance()->languageCode == LanguageCode::Korean;
    return korean ? kBuyStarCostWon[pack] : kBuyStarCostOther[pack];
}

// ---------------------------------------------------------------------------------------------
// pets

int InfoTable::getPetLevel(int pet) const {
    // Not cached, so every pet getter without a level argument sees an upgrade as soon as InfoMgr
    // reports it.
    return InfoMgr::getInstance()->getPetLevel(pet);
}

float InfoTable::getPetActTerm(int pet) const {
    return getPetActTerm(pet, getPetLevel(pet));
}

float InfoTable::getPetDuration(int pet) const {
    int level = getPetLevel(pet);
    // The one-argument form adds the plus seconds and the two-argument form does not. Pet 2 at
    // level 3 gives 6 + 2 = 8 here, but 6 from the other overload.
    return getPetDuration(pet, level) + getPetPlusDuration(pet, level);
}

float InfoTable::getPetPlusDuration(int pet) const {
    return getPetPlusDuration(pet, getPetLevel(pet));
}

int InfoTable::getPetUpgradeCoin(int pet) const {
    // The next level's row holds the price. At level 8 this asks for row 9, which petRow answers
    // with zeros, so a 0 can mean that there is no further level.
    return petRow(pet, getPetLevel(pet) + 1).coinCost;
}

int InfoTable::getPetUpgradeStar(int pet) const {
    return petRow(pet, getPetLevel(pet) + 1).starCost;
}

float InfoTable::getPetActTerm(int pet, int level) const {
    return petRow(pet, level).actTermSeconds;
}

float InfoTable::getPetDuration(int pet, int level) const {
    return petRow(pet, level).duration;
}

float InfoTable::getPetPlusDuration(int pet, int level) const {
    return petRow(pet, level).plusDurationSeconds;
}

// ---------------------------------------------------------------------------------------------
// opening

int InfoTable::getPetOpenCoin(int pet) const {
    return inRange(pet, petCount) ? kPetOpen[pet].coins : 0;
}

int InfoTable::getPetUnlockLevel(int pet) const {
    return inRange(pet, petCount) ? kPetOpen[pet].unlockLevel : 0;
}

int InfoTable::getChapterUnlockLevel(int chapter) const {
    return inRange(chapter, chapterCount) ? kChapterOpen[chapter].unlockLevel : 0;
}

int InfoTable::getChapterOpenStar(int chapter) const {
    return inRange(chapter, chapterCount) ? kChapterOpen[chapter].stars : 0;
}

int InfoTable::getCharacterOpenCoin(int character) const {
    return inRange(character, characterCount) ? kCharacterOpen[character].coins : 0;
}

int InfoTable::getCharacterUnlockLevel(int character) const {
    return inRange(character, characterCount) ? kCharacterOpen[character].unlockLevel : 0;
}

// ---------------------------------------------------------------------------------------------
// purchasable items

int InfoTable::getDurationOfPurchasedItem(int item) const {
    // The cast drops any fraction, so a table entry of 7.5 would read 7. Items without a running
    // time hold 0.
    return inRange(item, purchasableItemCount) ? static_cast<int>(kItemDurationSeconds[item]) : 0;
}

int InfoTable::getCoinFeeForPurchasedItem(int item) const {
    return inRange(item, purchasableItemCount) ? kItemCoinFee[item] : 0;
}

int InfoTable::getCurPurchasedItemCnt(int item) {
    // Loading may change the object, which is why the cached readers are not const.
    ensureCreated();
    return inRange(item, purchasableItemCount) ? purchasedItemCnts[item] : 0;
}

// Updates memory only and does not trigger the load. A count set before Create has run is replaced
// by InfoMgr's count when the cache fills, so the stored record has to hold it too.
void InfoTable::setCurPurchasedItemCnt(int item, int count) {
    if (inRange(item, purchasableItemCount))
        purchasedItemCnts[item] = count;
}

// ---------------------------------------------------------------------------------------------
// life

int InfoTable::getDefaultLife(int character) const {
    return inRange(character, characterCount) ? kCharacters[character].defaultLife : 0;
}

int InfoTable::getDefaultLifeForGauge(int character) const {
    // One bonus is shared by all characters: with a bonus of 30, character 1 gets 120 + 30 = 150.
    // It stays until setBonusLife is called again.
    return getDefaultLife(character) + bonusLife;
}

// ---------------------------------------------------------------------------------------------
// characteristics

bool InfoTable::isCharacteristic(int character, int kind) const {
    return rangeOf(character, kind).has;
}

int InfoTable::getCharacteristicLevel(int character, int kind) {
    ensureCreated();
    // Guards the array access as well, since an index outside the table has no characteristic.
    if (!isCharacteristic(character, kind))
        return 0;
    return characteristicLevels[character][kind];
}

// As with the item stocks, a level set before the first load is overwritten by it. The level is
// stored as given, without a check against the minimum and maximum.
void InfoTable::setCharacteristicLevel(int character, int kind, int level) {
    if (isCharacteristic(character, kind))
        characteristicLevels[character][kind] = level;
}

int InfoTable::getCharacteristicMinLevel(int character, int kind) const {
    return rangeOf(character, kind).minLevel;
}

int InfoTable::getCharacteristicMaxLevel(int character, int kind) const {
    return rangeOf(character, kind).maxLevel;
}

int InfoTable::getCharacteristicLevelForScreen(int character, int kind) {
    int level = getCharacteristicLevel(character, kind);
    // The full level is tested first because ranges differ in length. For a range of 3 to 7, level
    // 3 shows 0, level 6 shows 3 and level 7 shows 9 instead of 4.
    if (level == getCharacteristicMaxLevel(character, kind))
        return 9;
    return level - getCharacteristicMinLevel(character, kind);
}

bool InfoTable::isCharacteristicUpgradable(int character, int kind) {
    return getCharacteristicLevel(character, kind) < getCharacteristicMaxLevel(character, kind);
}

int InfoTable::getUpgradeCoinFee(int character, int kind) {
    // Also protects the fee tables below: an unknown character or kind has level and maximum 0, so
    // it returns here before being used as an index.
    if (!isCharacteristicUpgradable(character, kind))
        return 0;
    int row = inRange(character, characterCount) ? character : 0;
    // Priced from the current level, not the one being bought. Character 1 raising kind 2 from
    // level 3 pays 1000 * 2 + 700 * 3 = 4100 coins.
    float fee = static_cast<float>(kUpgradeBaseFee[kind]) * kUpgradeFeeFactor[row] +
                kUpgradeFeePerLevel[row] * static_cast<float>(getCharacteristicLevel(character, kind));
    return static_cast<int>(fee);
}

// The unit depends on the kind: a percentage for LifeSaving, seconds for the kinds from Clouds to
// Star, and 0 for anything else.
float InfoTable::getCharacteristicDuration(int kind, int level) const {
    // A level outside the table (only a damaged record holds one) reads the nearest row.
    int row = clampInt(level, 0, characteristicMaxTableLevel);
    if (kind == CharacteristicKind::LifeSaving)
        return kLifeSavingPercent[row];
    // Relies on the timed kinds being numbered consecutively, so a new kind placed between these
    // two would read the seconds table as well.
    if (kind >= CharacteristicKind::Clouds && kind <= CharacteristicKind::Star)
        return kEffectSeconds[row];
    return 0;
}

float InfoTable::getDuration(int character, int pet, int kind) {
    // A character without the kind still gets row 0: a timed kind then lasts 5 seconds, and a
    // level 8 pet that boosts it adds 5 more for 10.
    int level = isCharacteristic(character, kind) ? getCharacteristicLevel(character, kind) : 0;
    float value = getCharacteristicDuration(kind, level);
    // Pets 0 and 1 boost nothing and hold 0 in the list. Without the test against 0, they would
    // match a caller asking for kind 0.
    if (inRange(pet, petCount) && kPetBoostedKind[pet] != 0 && kPetBoostedKind[pet] == kind)
        value += getPetPlusDuration(pet);
    return value;
}
