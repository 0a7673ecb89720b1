// Fixture for the scene tests: a fresh player record in a temporary folder, the built assets, a
// director with a 480 x 320 point design on a 960 x 640 pixel frame (hd art, as on a phone) stepped
// at 1/60 s, touches injected at design points, the host's calls answered by a fake, and every game
// singleton reset around each test. Scenes are entered through SceneFactory, as the game does.
#pragma once

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/JNIFunctions.h"
#include "JLib/JButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/SceneFactory.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenetest {

constexpr float kFrameSeconds = 1.f / 60.f;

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

class SceneStage : public ::testing::Test {
protected:
    void SetUp() override {
        dropSingletons();
        store().resetForTests();
        store().setLocation(saveDir.path());
        JNIFunctions::setHostCalls(&host);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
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
        dropSingletons();
        store().resetForTests();
        JNIFunctions::setHostCalls(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::setLogSink(nullptr);
    }

    static void dropSingletons() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        MissionMgr::resetForTests();
        CalcMgr::resetForTests();
        StageMgr::resetForTests();
        AchieveMgr::resetForTests();
        InfoTable::resetForTests();
        InfoMgr::releaseInstance();
        GameStringMgr::releaseInstance();
        GameSoundMgr::releaseInstance();
        ExternMgr::releaseInstance();
        GameCommon::releaseInstance();
        engine::resetLogOnce();
    }

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    static engine::Director& director() { return engine::Director::getInstance(); }
    static InfoMgr* info() { return InfoMgr::getInstance(); }
    static GameCommon* common() { return GameCommon::getInstance(); }

    static void step() { director().step(kFrameSeconds); }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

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

    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]),
                      engine::Vec2 designPoint, int id) {
        const engine::Rect viewport = director().getViewportPixels();
        const float scale = director().getDesignScale();
        const int ids[1] = {id};
        const float xs[1] = {viewport.origin.x + designPoint.x * scale};
        const float ys[1] = {director().getFrameSize().height - (viewport.origin.y + designPoint.y * scale)};
        (director().*phase)(1, ids, xs, ys);
    }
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

    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempDir saveDir;
    FakeHost host;
    std::vector<std::string> logLines;
};

} // namespace scenetest
