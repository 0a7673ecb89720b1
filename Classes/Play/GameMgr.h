// The run's world layer: it builds the background, the bridges, the heroes, the pet and its arms,
// the effect pools and the in-run heads-up display, and runs them in a fixed order every frame. It
// drains life on its own timer, fills the fever gauge and plays the fever transitions, detects the
// hero's death, starts the continuations and closes the run's books. The run scene drives it.
// Its definitions live by concern: GameMgr.cpp (the build, the frame, death and the end, the
// presses), GameMgrHud.cpp (the heads-up display and life) and GameMgrFever.cpp (the fever flow).
#pragma once

#include <string>

#include "Play/RunButtons.h"
#include "Run/PowerFlag.h"
#include "World/GameLayer.h"

#include <array>

class BridgeMgr;
class GameBgMgr;
class Hero;
class JAnimLayer;
class JNumberReel;
class JSceneLayer;
class JSprite;
class Pet;
class SpriteMgr;

class GameMgr : public GameLayer, public RunButtons {
public:
    // Life lost per drain tick at characteristic level 0, and the drain period.
    static constexpr float kLifeTickSeconds = 5.0f;
    static constexpr float kHudTickSeconds = 0.1f;
    // The ordinary build refreshes the distance-filled fever gauge this often.
    static constexpr float kFeverGaugeTickSeconds = 5.0f;
    // Meters of running that fill the fever gauge in the ordinary build.
    static constexpr float kFeverGaugeMeters = 16000.f;
    // Width of the fever gauge fill picture, in points.
    static constexpr float kFeverGaugeWidthPoints = 96.f;
    static constexpr int kNoReplacement = -1;

    // Power numbers the run loop reads or sets.
    static constexpr int kPowerReplacementOffer = PowerFlag::ReplacementOffer;
    static constexpr int kPowerReplaceHero = PowerFlag::ReplaceHero;
    static constexpr int kPowerRebornOffer = PowerFlag::RebornOffer;
    static constexpr int kPowerHideItems = PowerFlag::HideSpecialItems;
    static constexpr int kPowerPetActs = PowerFlag::PetActs;
    static constexpr int kPowerFeverEnds = PowerFlag::FeverOver;
    static constexpr int kPowerInvincible = PowerFlag::Invincible;
    static constexpr int kPowerMovedByTransition = PowerFlag::MovedByTransition;
    static constexpr int kPowerNoJump = PowerFlag::NoJump;
    static constexpr int kPowerFever = PowerFlag::Fever;
    static constexpr int kPowerNoBridgeContact = PowerFlag::NoBridgeContact;

    // What `checkAdditionalGame` reports after a death.
    static constexpr int kOfferNone = 0;
    static constexpr int kOfferReborn = 1;
    static constexpr int kOfferReplacement = 2;
    // `startAdditionalGame` types (the purchased item that pays for it).
    static constexpr int kContinueReborn = 1;
    static constexpr int kContinueReplacement = 5;

    static GameMgr* create();
    // Builds the world and the display; the run scene calls it once, after StageMgr::startStage and
    // StageMgr::setPowerMgr.
    virtual void Create(JSceneLayer* sceneLayer);
    // The atlas "image/atlas/character/char_NN" (.plist and .pvr.ccz) of `character` (0 to 2).
    static std::string characterAtlas(int character);

    // One frame of the run; `dtSeconds` is the run scene's smoothed frame time.
    void tick(float dtSeconds);
    // True exactly once per death, on the frame it is detected.
    bool checkHeroJustDead();
    // After a death: kOfferReborn, kOfferReplacement, or kOfferNone once the run has been ended.
    int checkAdditionalGame();
    void startAdditionalGame(int type);
    void setGameEnd();

    void jumpBtnClicked() override;
    void jumpBtnUp() override;
    void slideBtnClicked() override;
    void slideBtnUp() override;

    // Once per run, at the end of the start countdown.
    void startTickForLife();
    bool isCurPetWithArm() const;
    void functionCalled(engine::Node* node, void* data) override;
    // The flash, the fever titles and the pet's label move on their own actions: they pause and
    // resume with this layer, so a pause in the middle of a fever transition holds it there.
    void pauseScheduleAction() override;
    void resumeScheduleAction() override;

    // The timers (public so a test can fire one without waiting for it).
    void tickForHud(float dtSeconds);
    void tickForLife(float dtSeconds);
    void tickForFeverGameVersion(float dtSeconds);
    // Headband build: one new brain reading.
    void setNeuro();
    void updateFeverGauge();

    float getFever() const { return fever; }
    void setFever(float value) { fever = value; }
    float getLifeDrain() const { return lifeDrain; }
    int getReplacementCharNum() const { return replacementCharNum; }
    bool isLifeTickStarted() const { return lifeTickStarted; }
    Hero* getHero() const { return hero; }
    Hero* getReplacementHero() const { return replacementHero; }
    BridgeMgr* getBridgeMgr() const { return bridgeMgr; }
    SpriteMgr* getEffectPool() const { return effectPool; }
    SpriteMgr* getFeverEffectPool() const { return feverEffectPool; }
    JSprite* getActiveLifeGauge() const { return activeLifeGauge; }
    JSprite* getFeverGaugeCover() const { return feverGaugeCover; }
    JNumberReel* getCoinReel() const { return coinReel; }
    JNumberReel* getMeterReel() const { return meterReel; }
    JSprite* getCoinIcon() const { return coinIcon; }
    JSprite* getMeterIcon() const { return meterIcon; }
    JSprite* getFlashSprite() const { return flashSprite; }
    float getLastLifeRate() const { return lastLifeRate; }

protected:
    GameMgr() = default;
    ~GameMgr() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    void loadCharacterAtlas(int character);
    void buildWorld();
    void buildHud();
    void buildLifeGauges();
    void buildFeverGauge();
    void placeCounterRow();
    void checkToStartFever();
    void startFeverTitles();
    void endFever();
    void swapInReplacementHero();
    void showPetActFont();
    // Life lost per drain tick for the character running now.
    static float lifeDrainForCurrentHero();
    void flashAround(void (BridgeMgr::*middle)());
    // The lift into the fever course or back: the hero, beyond the blocks and the buttons, moves to
    // `toY` in a second behind a flash whose middle swaps the scenery; then `doneCode` is called.
    void moveHeroAcross(float toY, void (BridgeMgr::*middle)(), int doneCode);

    GameBgMgr* bgMgr = nullptr;               // child
    BridgeMgr* bridgeMgr = nullptr;           // child
    SpriteMgr* effectPool = nullptr;          // child
    SpriteMgr* feverEffectPool = nullptr;     // child
    Hero* hero = nullptr;                     // child
    Hero* replacementHero = nullptr;          // child, or none
    Pet* pet = nullptr;                       // child
    JSprite* flashSprite = nullptr;           // child
    std::array<JSprite*, 2> feverTitles = {}; // children
    JNumberReel* meterReel = nullptr;         // child
    JNumberReel* coinReel = nullptr;          // child
    JSprite* coinIcon = nullptr;              // child
    JSprite* meterIcon = nullptr;             // child
    JSprite* jumpButton = nullptr;            // child
    JSprite* slideButton = nullptr;           // child
    JAnimLayer* feverGaugeAnim = nullptr;     // child of the gauge frame
    JSprite* feverGaugeCover = nullptr;       // child of the gauge frame
    JSprite* feverGaugeGuide = nullptr;       // child
    std::array<JSprite*, 2> lifeGuides = {};  // children
    std::array<JSprite*, 2> lifeGauges = {};  // children
    JSprite* activeLifeGauge = nullptr;       // one of lifeGauges
    JSprite* petActFont = nullptr;            // child
    std::array<int, 2> loadedCharacterAtlases = {-1, -1};
    float lastLifeRate = 1.f;
    float lifeGaugeWidth = 0.f; // points
    float fever = 0.f;          // 0..1
    float lifeDrain = 0.f;      // gauge units per drain tick
    int replacementCharNum = kNoReplacement;
    bool lifeTickStarted = false;
};
