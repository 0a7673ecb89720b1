// The title scene, first after launch: a looping intro (hopping title letters, three jumping
// heroes, a light flash, a blinking touch prompt); a touch anywhere starts the game, the exit
// button asks before leaving, and the ordinary build offers the Kakao invitation link. The
// headband build first makes sure the companion apps, the band and a measurement are there,
// guiding the player with popups. Driven by touches, the back key and its own timed actions.
#pragma once

#include "Scenes/SceneLayer.h"

namespace engine {
class Scene;
}

class MainScene : public SceneLayer {
public:
    // functionCalled codes of the intro and the headband checks.
    enum Code { kLightAndJump = 0, kShake = 1, kPrompt = 2, kCheckMeasureApp = 3 };
    // Poses of the intro pieces.
    enum Pose { kRest = 0, kRaised = 1, kLowered = 2 };
    static constexpr int kTitleTexts = 9;
    static constexpr int kHoppingTexts = 6;
    static constexpr int kChars = 3;
    static constexpr float kIntroPeriodSeconds = 5.f;
    static constexpr float kIntroFirstSeconds = 1.f;
    // The picture of the title's loading layer, the first thing the game shows.
    static constexpr const char* kLoadingPicture = "image/background/androidIntro.png";

    static engine::Scene* scene();
    static MainScene* create() { return engine::makeAutoreleased<MainScene>(); }

    void showLoadingLayer() override;
    void loadResource() override;
    void onExit() override;
    void functionCalled(engine::Node* node, void* data) override;

    void introShow(float dtSeconds);
    void initIntroShow();
    void textSpriteShow(int i);
    void charShow(int i);
    // Positions of title text i (0 to 8, "txt_01" to "txt_09") inside the title box and of
    // character i inside the character layer; the zero point for any other index.
    engine::Vec2 getTextPos(int i, int pose) const;
    engine::Vec2 getCharPos(int i, int pose) const;

    void registerWithTouchDispatcher() override;
    void ccTouchesEnded(const engine::TouchSet& touches, engine::Event* event) override;
    void readyEnter();
    void gotoChapter();
    void checkShutDown(engine::Ref* sender);
    void shutDown();
    void sendKakao(engine::Ref* sender);
    void popupYes(int kind) override;
    void keyBackClicked() override;

    PopupMgr* getExitPopup() const { return exitPopup; }
    PopupMgr* getServiceAppPopup() const { return serviceAppPopup; }
    PopupMgr* getMeasureAppPopup() const { return measureAppPopup; }
    PopupMgr* getMeasurePopup() const { return measurePopup; }
    PopupMgr* getBandPopup() const { return bandPopup; }
    JSwellButton* getExitButton() const { return exitButton; }
    JSwellButton* getKakaoButton() const { return kakaoButton; }
    JSprite* getVersionBadge() const { return versionBadge; }
    JSprite* getKoreanTitle() const { return koreanTitle; }
    JSprite* getTouchPrompt() const { return touchPrompt; }
    JSprite* getIntroLight() const { return introLight; }
    JSprite* getTitleText(int i) const { return i >= 0 && i < kTitleTexts ? titleTexts[i] : nullptr; }
    JSprite* getChar(int i) const { return i >= 0 && i < kChars ? chars[i] : nullptr; }
    JSprite* getTitleBox() const { return titleBox; }
    JLayer* getCharLayer() const { return charLayer; }
    bool isLeaving() const { return leaving; }
    bool isEntering() const { return entering; }

protected:
    MainScene() = default;
    ~MainScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    bool bandGoesToTraining() const;
    PopupMgr* addPopup(int kind);

    PopupMgr* exitPopup = nullptr;
    PopupMgr* serviceAppPopup = nullptr;
    PopupMgr* measureAppPopup = nullptr;
    PopupMgr* measurePopup = nullptr;
    PopupMgr* bandPopup = nullptr;
    JSprite* introLight = nullptr;
    JLayer* charLayer = nullptr;
    JSprite* chars[kChars] = {};
    JSprite* titleTexts[kTitleTexts] = {};
    JSprite* titleBox = nullptr;
    JSprite* touchPrompt = nullptr;
    JSprite* introPicture = nullptr;
    JSprite* versionBadge = nullptr;
    JSprite* koreanTitle = nullptr;
    JSwellButton* exitButton = nullptr;
    JSwellButton* kakaoButton = nullptr;
    bool leaving = false;
    // Set once the touch to start was taken, so a second touch does not start the trip again.
    bool entering = false;
};
