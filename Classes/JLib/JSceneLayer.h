// The base of every scene's root layer. It loads a scene in steps behind a loading layer (a touch
// blocker, two looping animations and a random tip): show the loading layer, wait, load the scene's
// resources, wait again, then take the loading layer away and accept input. `SceneLayer` derives
// from it and decides when the stepping starts; the steps run on the director's actions.
#pragma once

#include "JLib/JLayer.h"

#include "engine/Types.h"

#include <string>

class JButton;

class JSceneLayer : public JLayer {
public:
    static constexpr int kLoadingLayerZOrder = 10000;
    // Just above the paging layers' priority: the loading layer takes every other touch first.
    static constexpr int kLoadingTouchPriority = -2147483647;
    static constexpr int kTipCount = 13;
    static constexpr const char* kLoadingAtlasTexture = "image/atlas/loading.pvr.ccz";
    static constexpr const char* kLoadingAtlasFrames = "image/atlas/loading.plist";

    static JSceneLayer* create();
    bool init() override;

    virtual std::string getLoadingImgPath() { return ""; }
    // Performs the step named by the loading step (0 shows the loading layer, 1 loads, 2 hides).
    virtual void initWithStep();
    // Moves to the next step; a subclass returns false to stop the stepping.
    virtual bool addStep();
    virtual void showLoadingLayer();
    // The scene's own loading; overrides finish by calling this, which records the layer as the
    // scene layer that loaded last.
    virtual void loadResource();
    virtual void hideLoadingLayer();
    virtual void pauseClicked(engine::Ref* sender) {}
    virtual void toggleBoxDraw() { boxDraw = !boxDraw; }
    // The application went to the background / came back. Empty here.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Waits (3.0 s before the first scene of the process, 1.0 s before later ones, 0.1 s between
    // later steps), then runs the next step.
    void scheduleToNextStep();
    // The handler of buttons that only exist to catch touches.
    void doNothing(engine::Ref* sender) {}

    // Scene handlers do nothing while this is false (the loading layer is up).
    bool isReady() const { return ready; }
    int getLoadingStep() const { return loadingStep; }
    void setLoadingStep(int step) { loadingStep = step; }
    float getLoadingDelay() const { return loadingDelay; }
    bool isBoxDraw() const { return boxDraw; }
    JLayer* getLoadingLayer() const { return loadingLayer; }
    JButton* getLoadingBlocker() const { return loadingBlocker; }
    // 1..kTipCount: the tip the last loading layer showed (0 before any).
    int getTipNumber() const { return tipNumber; }

    // The tip a random value picks, and the picture of that tip for a language code.
    static int tipNumberFor(long randomValue);
    static std::string tipPicturePath(int languageCode, int tipNumber);

protected:
    JSceneLayer() = default;
    ~JSceneLayer() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

    JLayer* loadingLayer = nullptr; // a child while shown
    int loadingStep = 0;
    float loadingDelay = 2.f; // seconds
    bool boxDraw = false;
    bool ready = false;
    JButton* loadingBlocker = nullptr; // a child of the loading layer
    engine::Size winSize;              // points
    int tipNumber = 0;
};
