// The root layer of every scene of the game, the run included. It decides at creation whether the
// scene loads behind the loading layer, registers the atlases every scene shares, and offers the
// pieces each scene's loadResource picks from: the top bar (level, coins, stars with their buy
// buttons, back, achievements, options), the two drop-down option boxes, the dimmer and the common
// popup. It polls the host's store once a second for finished star purchases and holds the trips to
// the achievement scene and the shops. Driven by the director's touches, actions and timers.
#pragma once

#include "App/SoundEffect.h"
#include "JLib/JSceneLayer.h"
#include "Scenes/PopupDelegate.h"

#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <string>
#include <vector>

class JButton;
class JNumberReel;
class JSprite;
class JSwellButton;
class PopupMgr;

class SceneLayer : public JSceneLayer, public PopupDelegate {
public:
    static constexpr int kHudZOrder = 1000;
    static constexpr int kDimmerZOrder = 1001;
    static constexpr int kPopupZOrder = 2000;
    // Box i stands at 1010 - i, so the music box drops over the sound box.
    static constexpr int kOptionBoxZOrder = 1010;
    static constexpr int kOptionToggleTag = 2000;
    static constexpr int kOptionBoxes = 2;
    static constexpr int kDimmerOpacity = 180;
    static constexpr int kClickSound = SoundEffect::Button;
    static constexpr float kPurchasePollSeconds = 1.f;
    // Where the level badge and its number are centred.
    static constexpr float kLevelBadgeCentreX = 41.5f;

    // Starts loading: behind the loading layer when GameCommon says so, otherwise at once.
    bool init() override;
    std::string getLoadingImgPath() override { return "image/background/loading.png"; }
    // The shared atlases; each scene's loadResource builds its content and calls this first.
    void loadResource() override;
    // After the loading step it lets go of the textures it kept for itself (see plannedAtlases).
    void initWithStep() override;
    void onExit() override;

    // The atlases ("<base>" of "<base>.plist" / "<base>.pvr.ccz") this scene's loadResource will
    // register, as far as they are known before it runs: the shared ones here, a scene adds its
    // own. A scene that loads behind the loading layer keeps those the previous scene left in the
    // texture cache through the cache purge of its loading step, so they are not read again.
    virtual std::vector<std::string> plannedAtlases() const;

    // --- popup answers: nothing here, the scenes decide ---
    void popupYes(int id) override {}
    void popuNo(int id) override {}
    void popupDone(int id) override {}
    // The dimmer behind popups and the option boxes.
    void showDimmer() override { showDimmerCheckOption(false); }
    void closeDimmer() override;
    // Puts the dimmer on the scene at kDimmerZOrder; the run scene puts it elsewhere.
    virtual void addDimmer();
    void useItemConfirmed(int item) override {}
    // The top bar's back button and the back key; each scene has its own.
    virtual void backClicked(engine::Ref* sender) {}
    void keyBackClicked() override {}

    // --- the pieces a scene's loadResource picks from ---
    void loadCommonHUD();
    void loadOption();
    void loadDimmer();
    void loadPopup();

    void optionClicked(engine::Ref* sender);
    void optionOn(engine::Ref* sender);
    void optionOff(engine::Ref* sender);
    // Shows the dimmer; outside the run it disables the top bar's buttons, the options button
    // only when `keepOptions` is false (the option boxes themselves stay usable).
    void showDimmerCheckOption(bool keepOptions);

    void achieveClicked(engine::Ref* sender);
    void gotoStarShop(engine::Ref* sender);
    void gotoCoinShop(engine::Ref* sender);
    // The store poll: stars of a finished purchase go to the player's record and the counter.
    void tickForPurchase(float dtSeconds);

    // Shows the record's coins and stars in the top bar at once (after a purchase or a refund).
    void refreshPoints();

    // Registers the atlas "<base>.plist" / "<base>.pvr.ccz" for this scene and remembers it.
    engine::Node* addSceneAtlas(const std::string& base);
    // Takes the atlas's frames out of the cache when the scene goes, unless the scene that loaded
    // after this one registered the same atlas: during the cross-fade the next scene has already
    // loaded, and its frames must stay for what it builds later.
    void removeSceneAtlas(const std::string& base);
    bool hasSceneAtlas(const std::string& base) const;

    JNumberReel* getCoinReel() const { return coinReel; }
    JNumberReel* getStarReel() const { return starReel; }
    JNumberReel* getLevelReel() const { return levelReel; }
    PopupMgr* getPopupMgr() const { return popupMgr; }
    JButton* getDimmer() const { return dimmer; }
    bool isDimmerShown() const;
    JSwellButton* getOptionsButton() const { return optionsButton; }
    JSwellButton* getAchieveButton() const { return achieveButton; }
    JSwellButton* getBackButton() const { return backButton; }
    JSwellButton* getCoinBuyButton() const { return coinBuyButton; }
    JSwellButton* getStarBuyButton() const { return starBuyButton; }
    JSprite* getOptionBox(int i) const { return i >= 0 && i < kOptionBoxes ? optionBoxes[i] : nullptr; }
    JSprite* getLevelGauge() const { return levelGauge; }
    JSprite* getLevelDot() const { return levelDot; }
    int getOptionBoxCount() const { return optionBoxCount; }
    bool isOptionBusy() const { return optionBusy; }
    bool isRunScene() const;

protected:
    SceneLayer() = default;
    ~SceneLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

    // The trip to the achievement scene or a shop, unless that scene is already on screen.
    void gotoSideTrip(int targetType);
    // The atlases every scene shares, in the order they are registered.
    static void addCommonAtlases(bool runScene, std::vector<std::string>& bases);

    JNumberReel* coinReel = nullptr;  // child of the point bar
    JNumberReel* starReel = nullptr;  // child of the point bar
    JNumberReel* levelReel = nullptr; // child of the level badge
    PopupMgr* popupMgr = nullptr;     // child, when the scene has the common popup
    JButton* dimmer = nullptr;        // child
    JSwellButton* optionsButton = nullptr;
    JSwellButton* achieveButton = nullptr;
    JSwellButton* backButton = nullptr;
    JSwellButton* coinBuyButton = nullptr; // children of the point bar
    JSwellButton* starBuyButton = nullptr;
    JSprite* optionBoxes[kOptionBoxes] = {};
    JSprite* levelGauge = nullptr;
    JSprite* levelDot = nullptr;
    int optionBoxCount = 0;
    bool optionBusy = false;
    std::vector<std::string> sceneAtlases;

private:
    // Textures of planned atlases already in memory when the scene was created, held until its
    // loading step has registered them again.
    std::vector<engine::RefPtr<engine::Texture2D>> keptTextures;

    void dropOptionBoxes();
    void foldOptionBoxes();
    void optionBoxesFolded();
    void setTopBarEnabled(bool enabled, bool includingOptions);
    float optionBoxHiddenY() const;
};
