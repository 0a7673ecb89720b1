// Shared fixture for the toolkit's widget tests: a clean director with a 480 x 320 point design
// (FixedHeight) on a 960 x 640 pixel frame, one running scene stepped at fixed dt, touches injected
// at design points, and solid-colour frames and pictures made in memory. Caches and GameCommon are
// cleared before and after every test, as they are process singletons.
#pragma once

#include "App/GameCommon.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace jlibtest {

constexpr float kFrame60 = 1.f / 60.f;

class JLibStage : public ::testing::Test {
protected:
    void SetUp() override {
        clearShared();
        director().setFrameSize(engine::Size(960.f, 640.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override { clearShared(); }

    static void clearShared() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        GameCommon::releaseInstance();
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step(float dtSeconds = kFrame60) { director().step(dtSeconds); }
    static void stepFrames(int frames, float dtSeconds = kFrame60) {
        for (int i = 0; i < frames; ++i)
            director().step(dtSeconds);
    }
    // Steps for `seconds` of simulated time in whole frames of `dtSeconds`.
    static void stepSeconds(float seconds, float dtSeconds = kFrame60) {
        stepFrames(static_cast<int>(seconds / dtSeconds + 0.5f), dtSeconds);
    }

    // A design point (y up) as the view pixels (y down) the host reports.
    static engine::Vec2 viewPixels(engine::Vec2 designPoint) {
        const engine::Rect viewport = director().getViewportPixels();
        const float scale = director().getDesignScale();
        const float x = viewport.origin.x + designPoint.x * scale;
        const float yUp = viewport.origin.y + designPoint.y * scale;
        return {x, director().getFrameSize().height - yUp};
    }
    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]),
                      engine::Vec2 designPoint, int id) {
        const engine::Vec2 p = viewPixels(designPoint);
        const int ids[1] = {id};
        const float xs[1] = {p.x};
        const float ys[1] = {p.y};
        (director().*phase)(1, ids, xs, ys);
    }
    static void touchBegin(engine::Vec2 p, int id = 1) {
        touch(&engine::Director::handleTouchesBegin, p, id);
    }
    static void touchMove(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesMove, p, id); }
    static void touchEnd(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesEnd, p, id); }

    // A solid texture of `widthPixels` x `heightPixels` at one pixel per point.
    static engine::Texture2D* solidTexture(int widthPixels, int heightPixels, uint8_t shade = 200) {
        return engine::Texture2D::createWithImage(
            engine::Image::solid(widthPixels, heightPixels, shade, shade, shade, 255), "", 1.f);
    }
    // Registers a frame covering `rectPoints` of `texture` (rotated as a packer stores it) in the
    // frame cache under `name`.
    static engine::SpriteFrame* addFrame(const std::string& name, engine::Texture2D* texture,
                                         const engine::Rect& rectPoints, bool rotated = false) {
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, rectPoints, rotated,
                                                                            engine::Vec2(), rectPoints.size);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        return frame;
    }
    // A whole solid picture as its own frame.
    static engine::SpriteFrame* addSolidFrame(const std::string& name, int widthPoints, int heightPoints) {
        return addFrame(
            name, solidTexture(widthPoints, heightPoints),
            engine::Rect(0.f, 0.f, static_cast<float>(widthPoints), static_cast<float>(heightPoints)));
    }
    // A picture "file" the texture cache already holds, so sprites made from that name find it.
    static void addPictureFile(const std::string& name, int widthPoints, int heightPoints) {
        engine::TextureCache::getInstance().addImage(
            engine::Image::solid(widthPoints, heightPoints, 200, 200, 200, 255), name);
    }

    engine::Scene* scene = nullptr;
};

} // namespace jlibtest
