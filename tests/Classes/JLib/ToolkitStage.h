// Fixture for the popup, scroll bar, paging and scene-loading tests: the director stage (1/60 s
// frames, touches at design points, the engine log kept) with a 480 x 320 point design on a
// 960 x 640 pixel frame, one running scene, and pictures made in memory. Caches, GameCommon and the
// log sink are reset around every test (process singletons).
#pragma once

#include "App/GameCommon.h"

#include "support/DirectorStage.h"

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

namespace toolkittest {

using testsupport::kFrameSeconds;

class ToolkitStage : public testsupport::DirectorStage {
protected:
    void SetUp() override {
        clearShared();
        director().setFrameSize(engine::Size(960.f, 640.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        captureLog();
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        clearShared();
        releaseLog();
    }

    static void clearShared() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        GameCommon::releaseInstance();
        engine::resetLogOnce();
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

    engine::Scene* scene = nullptr;
};

} // namespace toolkittest
