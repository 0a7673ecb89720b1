// Fixture for the popup, scroll bar, paging and scene-loading tests: a clean director with a
// 480 x 320 point design on a 960 x 640 pixel frame, one running scene stepped at 1/60 s, touches
// injected at design points through the director, pictures made in memory, and the engine log
// captured. Caches, GameCommon and the log sink are reset around every test (process singletons).
#pragma once

#include "App/GameCommon.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkittest {

constexpr float kFrameSeconds = 1.f / 60.f;

class ToolkitStage : public ::testing::Test {
protected:
    void SetUp() override {
        clearShared();
        director().setFrameSize(engine::Size(960.f, 640.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        clearShared();
        engine::setLogSink(nullptr);
    }

    static void clearShared() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        GameCommon::releaseInstance();
        engine::resetLogOnce();
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step() { director().step(kFrameSeconds); }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]),
                      engine::Vec2 designPoint, int id) {
        const engine::Rect viewport = director().getViewportPixels();
        const float scale = director().getDesignScale();
        const int ids[1] = {id};
        const float xs[1] = {viewport.origin.x + designPoint.x * scale};
        const float ys[1] = {director().getFrameSize().height - (viewport.origin.y + designPoint.y * scale)};
        (director().*phase)(1, ids, xs, ys);
    }
    static void touchBegin(engine::Vec2 p, int id = 1) {
        touch(&engine::Director::handleTouchesBegin, p, id);
    }
    static void touchMove(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesMove, p, id); }
    static void touchEnd(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesEnd, p, id); }
    static void touchCancel(engine::Vec2 p, int id = 1) {
        touch(&engine::Director::handleTouchesCancel, p, id);
    }

    // A picture the texture cache holds under `name`, so sprites and nine-slices made from that
    // file name find it without touching the disk.
    static void addPictureFile(const std::string& name, int widthPoints, int heightPoints) {
        engine::TextureCache::getInstance().addImage(
            engine::Image::solid(widthPoints, heightPoints, 200, 200, 200, 255), name);
    }
    // A whole solid picture registered as a sprite frame called `name`.
    static engine::SpriteFrame* addSolidFrame(const std::string& name, int widthPoints, int heightPoints) {
        engine::Texture2D* texture = engine::Texture2D::createWithImage(
            engine::Image::solid(widthPoints, heightPoints, 200, 200, 200, 255), "", 1.f);
        const engine::Rect rect(0.f, 0.f, static_cast<float>(widthPoints), static_cast<float>(heightPoints));
        engine::SpriteFrame* frame =
            engine::SpriteFrame::createWithTexture(texture, rect, false, engine::Vec2(), rect.size);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        return frame;
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> logLines;
};

} // namespace toolkittest
