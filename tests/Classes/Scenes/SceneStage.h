// Fixture for the scene tests: the game stage (fresh record, built assets, singletons reset) with a
// 480 x 320 point design on a 960 x 640 pixel frame (hd art, as on a phone), the host's calls
// answered by a fake, and scenes entered through SceneFactory, as the game does, and tapped with a
// frame between the finger's down and up.
#pragma once

#include "App/GameCommon.h"
#include "App/JNIFunctions.h"
#include "GameStage.h"
#include "JLib/JButton.h"
#include "Scenes/SceneFactory.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

#include <vector>

namespace scenetest {

using testsupport::kFrameSeconds;

// Host answers a test can set: the build, and the star packages the store reports as bought.
class FakeHost : public HostCalls {
public:
    bool isBTVersion() override { return headband; }
    void showAd() override { ++adsShown; }
    void hideAd() override { ++adsHidden; }
    void sendUrlLink() override { ++kakaoLinks; }
    void purchaseItem(int index) override { purchases.push_back(index); }
    int getConsumedItemType() override {
        if (consumed.empty())
            return HostCallDefaults::consumedItemNone;
        const int pack = consumed.front();
        consumed.erase(consumed.begin());
        return pack;
    }
    bool headband = false;
    int adsShown = 0;
    int adsHidden = 0;
    int kakaoLinks = 0;
    std::vector<int> purchases;
    std::vector<int> consumed;
};

class SceneStage : public gametest::GameStage {
protected:
    void SetUp() override {
        setUpGame();
        JNIFunctions::setHostCalls(&host);
        engine::FileUtils::getInstance().setSearchPaths({"hd"});
        director().setFrameSize(engine::Size(960.f, 640.f));
        director().setContentScaleFactor(2.f);
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon* common = GameCommon::getInstance();
        common->setDesignSize(engine::Size(480.f, 320.f));
        common->isHd = true;
        common->frameSize = engine::Size(960.f, 640.f);
        // Scenes in tests load at once unless a test asks for the loading layer.
        common->loadWithLoadingLayer = false;
        common->firstLoadingDone = true;
    }
    void TearDown() override {
        tearDownGame();
        JNIFunctions::setHostCalls(nullptr);
    }

    // Starts the game on a scene as the first scene of the process, and lets it load.
    static void enter(int sceneType) {
        director().runWithScene(SceneFactory::create(sceneType));
        step();
    }
    // The scene layer on screen once a change has finished (the change's fade included).
    template <class T> static T* sceneLayer() {
        engine::Scene* running = director().getRunningScene();
        if (!running || dynamic_cast<engine::TransitionScene*>(running))
            return nullptr;
        for (engine::Node* child : running->getChildren())
            if (T* layer = dynamic_cast<T*>(child))
                return layer;
        return nullptr;
    }
    // Lets a scene change run to its end (the request, the 0.2 s fade and one more frame).
    static void finishChange() { stepSeconds(0.4f); }

    // A finger down and up at one design point, with a frame between.
    static void tap(engine::Vec2 designPoint) {
        touch(&engine::Director::handleTouchesBegin, designPoint, 1);
        step();
        touch(&engine::Director::handleTouchesEnd, designPoint, 1);
        step();
    }
    // Taps the middle of a button as it stands on screen.
    static void tapButton(const engine::Node* button) { tap(centreOnScreen(button)); }
    static engine::Vec2 centreOnScreen(const engine::Node* node) {
        if (const JButton* button = dynamic_cast<const JButton*>(node)) {
            const engine::MenuItem* item = button->getMenuItem();
            const engine::Rect r = item->rect();
            return item->getParent()->convertToWorldSpace(
                engine::Vec2(r.origin.x + r.size.width / 2.f, r.origin.y + r.size.height / 2.f));
        }
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
    }
    static void back() {
        director().handleKeyBack();
        step();
    }

    FakeHost host;
};

} // namespace scenetest
