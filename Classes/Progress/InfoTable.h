// The game's balance data (experience curve, characteristic values, pet levels, character life, pre-run
// items, opening prices, shop packs), read by the menus and the run. InfoMgr writes through to its two
// caches (characteristic levels, item stocks); the power manager sets each run's bonus life.
#pragma once

class InfoTable {
public:
    static constexpr int chapterCount = 6;
    static constexpr int characterCount = 3;
    static constexpr int petCount = 6;
    static constexpr int petMaxLevel = 8;
    static constexpr int characteristicKindCount = 8; // kinds 0 to 7; the game uses 1 to 6
    static constexpr int characteristicMaxTableLevel = 10;
    static constexpr int purchasableItemCount = 8;
    static constexpr int shopPackCount = 5;
    static constexpr int maxUserLevel = 100;

    // One step of a pet's level table, or one level of a characteristic (only `duration` is used
    // there: it holds the characteristic's value).
    struct LevelInfo {
        float actTermSeconds;
        float duration;
        float plusDurationSeconds;
        int coinCost;
        int starCost;
    };

    // Created empty on first use; lives until the process ends.
    static InfoTable* getInstance();
    // Drops the singleton so the next use starts empty again (tests only).
    static void resetForTests();

    // Loads the two caches from InfoMgr; later calls do nothing. The cached reads below also fill
    // the caches on first use, so a reader that comes before the title scene still sees the record.
    void Create();

    // Experience needed to leave `level`; -1 outside 1 to 100.
    int getLevelUpgradeCutLine(int level) const;

    // --- shops, packs 0 to 4 (0 for any other pack) ---
    int getBuyCoinCnt(int pack) const;
    int getBuyCoinCost(int pack) const;
    int getBuyStarCnt(int pack) const;
    // Money price: won with language code 7, the other list for every other code.
    int getBuyStarCost(int pack) const;

    // --- pets at their stored level ---
    int getPetLevel(int pet) const;
    float getPetActTerm(int pet) const;
    float getPetDuration(int pet) const; // duration plus plus duration
    float getPetPlusDuration(int pet) const;
    // Price of the next level; 0 when the pet is already at its top level.
    int getPetUpgradeCoin(int pet) const;
    int getPetUpgradeStar(int pet) const;
    // --- pets at a given level ---
    float getPetActTerm(int pet, int level) const;
    float getPetDuration(int pet, int level) const; // duration alone
    float getPetPlusDuration(int pet, int level) const;
    // --- the pet of the coming run (its getCur* lookups, and the two below, live beside the run's record)
    // ---
    float getCurPetActTerm() const;
    float getCurPetDuration() const; // duration plus plus duration

    // --- opening (always-open entries have no row and read 0) ---
    int getPetOpenCoin(int pet) const;
    int getPetUnlockLevel(int pet) const;
    int getChapterUnlockLevel(int chapter) const;
    int getChapterOpenStar(int chapter) const;
    int getCharacterOpenCoin(int character) const;
    int getCharacterUnlockLevel(int character) const;

    // --- purchasable items ---
    int getDurationOfPurchasedItem(int item) const; // whole seconds
    int getCoinFeeForPurchasedItem(int item) const;
    int getCurPurchasedItemCnt(int item);
    void setCurPurchasedItemCnt(int item, int count);

    // --- life, in gauge units ---
    int getDefaultLife(int character) const;
    int getDefaultLifeForGauge(int character) const; // default life plus the bonus life
    int getCurDefaultLife() const;
    int getCurDefaultLifeForGauge() const;
    void setBonusLife(int lifeUnits) { bonusLife = lifeUnits; }
    int getBonusLife() const { return bonusLife; }

    // --- characteristics ---
    bool isCharacteristic(int character, int kind) const;
    int getCharacteristicLevel(int character, int kind);
    void setCharacteristicLevel(int character, int kind, int level); // cache only
    int getCharacteristicMinLevel(int character, int kind) const;
    int getCharacteristicMaxLevel(int character, int kind) const;
    // 9 marks a full characteristic; otherwise the level counted from the minimum.
    int getCharacteristicLevelForScreen(int character, int kind);
    bool isCharacteristicUpgradable(int character, int kind);
    int getUpgradeCoinFee(int character, int kind);
    float getCharacteristicDuration(int kind, int level) const;
    // The value of `kind` for `character` at its stored level, plus `pet`'s extra seconds when
    // the pet boosts that kind.
    float getDuration(int character, int pet, int kind);
    // The same for the running character and the run's pet (defined beside the run's record).
    float getCurDuration(int kind);

private:
    InfoTable() = default;
    void ensureCreated();

    bool created = false;
    int characteristicLevels[characterCount][characteristicKindCount] = {};
    int purchasedItemCnts[purchasableItemCount] = {};
    int bonusLife = 0;
};
