// The scene of one run: it loads the run's atlases, resets the run record, creates the power
// manager and the world (GameMgr), and owns everything around the world: the mission card, the
// choice of start items, the 3-2-1-GO countdown, the smoothed frame clock, the touch zones, the
// pause menu and back key, the offers to continue after death, and the result screen with its
// reels, experience gauge, level-up card and new record. Driven by the director's frames.
// Its definitions live by concern: GameScene.cpp (loading, start, frame, input, leaving,
// continuations, call-backs), GameScenePanels.cpp, GameSceneResult.cpp and GameSceneHelp.cpp.
#pragma once

#include "Play/RunButtons.h"
#include "Scenes/SceneLayer.h"

#include "engine/Scene.h"

#include <array>

class GameMgr;
class JAnimLayer;
class JButton;
class JLabelTTF;
class JNumberReel;
class JPopup;
class JSprite;
class JSwellButton;
class PopupMgr;
class PowerMgr;

// Someone other than the player pressing the run's buttons (the autoplay controller). It sees the
// same smoothed frame time the world gets, once per running frame, before the world moves.
class RunPilot {
public:
    virtual void tick(float dtSeconds, RunButtons& buttons) = 0;

protected:
    ~RunPilot() = default;
};

class GameScene : public SceneLayer {
public:
    static constexpr int kFrameSamples = 20;
    // Each sample's share of the mean (the mean is a product, as it always was, not a quotient).
    static constexpr float kFrameSampleWeight = 1.f / kFrameSamples;
    // A single long frame (a stall) counts as at most this long.
    static constexpr float kMaxFrameSeconds = 0.08f;
    // Touches: the jump and slide areas start this far below the middle (view y grows downwards),
    // and the pause corner is this big.
    static constexpr float kTouchZoneBelowMidPoints = 50.f;
    static constexpr float kPauseCornerPoints = 50.f;
    // The experience gauge's full width in points, and how fast it fills (points per second).
    static constexpr float kLevelGaugeWidthPoints = 185.f;
    static constexpr float kLevelGaugeFullPoints = 185.5f;
    static constexpr float kLevelGaugeFillPerSecond = 60.f;
    static constexpr float kMissionBannerHiddenX = -238.f;

    // The countdown codes `resumeGame` passes on when it ends.
    static constexpr int kResumeReborn = 1;
    static constexpr int kResumeReplacement = 5;
    static constexpr int kResumePlain = -1;
    static constexpr int kResumeStartItems = 14;

    // What the run is doing, as the player sees it.
    enum class Phase { Loading, Countdown, Running, Paused, Dead, Result };
    static const char* phaseName(Phase phase);

    static engine::Scene* scene();
    static GameScene* create();
    bool init() override;

    void loadResource() override;
    // The shared atlases, the run's own, the pet's and the chosen character's.
    std::vector<std::string> plannedAtlases() const override;
    void hideLoadingLayer() override;
    void keyBackClicked() override;
    void functionReserved1() override;
    void pausePausables() override;
    void resumePausables() override;
    void pauseClicked(engine::Ref* sender) override;
    void functionCalled(engine::Node* node, void* data) override;
    void addDimmer() override;
    void popupYes(int id) override {}
    void popuNo(int id) override {}
    void popupDone(int id) override;
    void useItemConfirmed(int item) override;
    void purItemSelected() override;
    void backClicked(engine::Ref* sender) override;
    void ccTouchesBegan(const engine::TouchSet& touches, engine::Event* event) override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void onExit() override;

    void tick(float dtSeconds);
    void resumeClicked(engine::Ref* sender);
    void chapterClicked(engine::Ref* sender);
    void checkStartGame();
    void resumeGame(int code);
    void checkAdditionalGame();
    void skipHelp(engine::Ref* sender);
    void flipHelp(engine::Ref* sender);
    void deleteHelp();

    // The desktop's keys: the same presses as the touch zones, under the same rules.
    void pressJump(bool down);
    void pressSlide(bool down);
    // Not owned; null lets the player alone press the buttons.
    void setPilot(RunPilot* newPilot) { pilot = newPilot; }
    RunPilot* getPilot() const { return pilot; }

    Phase getPhase() const;
    // The mean of the last 20 frame times, as the world last saw it.
    float getMeanFrameSeconds() const { return meanFrameSeconds; }
    GameMgr* getGameMgr() const { return gameMgr; }
    PowerMgr* getPowerMgr() const { return powerMgr; }
    JButton* getPauseButton() const { return pauseButton; }
    JSprite* getPauseMenu() const { return pauseMenu; }
    JSprite* getResultPanel() const { return resultPanel; }
    JSprite* getEmitLight() const { return emitLight; }
    JSprite* getMissionBanner() const { return missionBanner; }
    JSprite* getNewRecordMark() const { return newRecordMark; }
    // The result panel's line on the run's mission; none in the practice chapter or before the end.
    JLabelTTF* getMissionResult() const { return missionResult; }
    JSprite* getLevelGauge() const { return levelGauge; }
    JPopup* getLevelUpCard() const { return levelUpCard; }
    JPopup* getMissionCard() const { return missionCard; }
    PopupMgr* getItemPopup() const { return itemPopup; }
    PopupMgr* getRebornPopup() const { return rebornPopup; }
    PopupMgr* getReplacePopup() const { return replacePopup; }
    JNumberReel* getResultReel(int i) const { return resultReels[static_cast<size_t>(i)]; }
    JNumberReel* getScoreReel() const { return scoreReel; }
    JNumberReel* getBestReel() const { return bestReel; }
    JNumberReel* getLevelReel() const { return levelReel; }
    int getReelIndex() const { return reelIndex; }
    bool isFinished() const { return finished; }
    bool isNewRecord() const { return newRecord; }
    bool isCountingDown() const { return countingDown; }
    bool isLevelGaugeAnimating() const { return levelGaugeAnimating; }
    float getLevelGaugePos() const { return levelGaugePos; }
    float getLevelGaugeTarget() const { return levelGaugeTarget; }
    int getLevelResult() const { return levelResult; }
    int getMissionBannerShows() const { return missionBannerShows; }
    bool isTwoStartItems() const { return twoStartItems; }
    // The chapter's level has nothing that can run (its files are logged): the scene only shows a
    // notice and goes back to the power-up scene.
    bool isLevelMissing() const { return levelMissing; }
    PopupMgr* getNoticePopup() const { return noticePopup; }

protected:
    GameScene() = default;
    ~GameScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    void loadRunAtlases();
    // The run's own atlases and the pet's, in the order they are registered.
    static std::vector<std::string> runAtlases();
    void buildCountdown();
    void buildPauseMenu();
    void buildPopups();
    void buildResultPanel();
    void buildLevelUpCard();
    void buildMission();
    void buildBrainType();
    void buildHelp();
    void finishGame();
    void showMissionResult();
    void checkReels(float dtSeconds);
    void advanceLevelGauge(float meanSeconds);
    void showLevelGauge();
    void showMissionBanner();
    void rollResultReel(int index, int value);
    void startScore();
    bool touchesAllowed() const;
    void pressZone(engine::Vec2 viewPoint, bool down);

    std::array<float, kFrameSamples> frameTimes = {};
    int frameCursor = 0;
    float meanFrameSeconds = 0.f;
    GameMgr* gameMgr = nullptr;                   // child
    PowerMgr* powerMgr = nullptr;                 // child
    RunPilot* pilot = nullptr;                    // not owned
    JButton* pauseButton = nullptr;               // child
    JSprite* pauseMenu = nullptr;                 // child
    JSprite* countBar = nullptr;                  // child
    std::array<JSprite*, 3> countDigits = {};     // children of countBar
    JSprite* countGo = nullptr;                   // child
    PopupMgr* itemPopup = nullptr;                // child
    PopupMgr* rebornPopup = nullptr;              // child, or none
    PopupMgr* replacePopup = nullptr;             // child, or none
    JPopup* missionCard = nullptr;                // child, or none once shown
    JSprite* missionBanner = nullptr;             // child, or none once shown
    JSprite* resultPanel = nullptr;               // child
    std::array<JNumberReel*, 4> resultReels = {}; // children of resultPanel
    JNumberReel* bestReel = nullptr;              // child of resultPanel
    JNumberReel* scoreReel = nullptr;             // child of resultPanel
    JSprite* newRecordMark = nullptr;             // child of resultPanel
    JLabelTTF* missionResult = nullptr;           // child of resultPanel, made when the run ends
    JSprite* emitLight = nullptr;                 // child
    JSprite* levelGauge = nullptr;                // child of resultPanel
    JSprite* levelGaugeMark = nullptr;            // child of levelGauge
    JAnimLayer* levelEffect = nullptr;            // child of resultPanel
    JSprite* levelBox = nullptr;                  // child of resultPanel
    JNumberReel* levelReel = nullptr;             // child of levelBox
    JPopup* levelUpCard = nullptr;                // child
    JSprite* levelUpPicture = nullptr;            // child of the card
    engine::Layer* helpLayer = nullptr;           // child while the help pages are up
    std::array<JSprite*, 5> helpPages = {};       // children of helpLayer
    JSwellButton* helpPrev = nullptr;             // child of helpLayer
    JSwellButton* helpNext = nullptr;             // child of helpLayer
    bool helpShown = false;
    bool twoStartItems = false;
    bool levelMissing = false;
    PopupMgr* noticePopup = nullptr; // child, only when the level is missing
    bool finished = false;
    bool newRecord = false;
    bool countingDown = false;
    bool runStarted = false; // the first countdown has ended
    int reelIndex = 0;
    bool levelGaugeAnimating = false;
    float levelGaugePos = 0.f; // points
    float levelGaugeTarget = 0.f;
    int levelResult = 11;
    float levelUpY = 122.f;
    float halfWidth = 0.f;
    float halfHeight = 0.f;
    int missionBannerShows = 0;
};
