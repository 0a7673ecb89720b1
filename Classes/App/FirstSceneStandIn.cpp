#include "App/FirstSceneStandIn.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/LayerColor.h"

#include <cstdio>

namespace {

constexpr int kTitleLetters = 9;
constexpr int kHeroRunFrames = 10;

// Registers an atlas in the frame cache for as long as the scene holds the returned node.
void addAtlas(engine::Node* parent, const char* base) {
    const std::string texture = std::string(base) + ".pvr.ccz";
    const std::string frames = std::string(base) + ".plist";
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(texture, frames))
        parent->addChild(batch);
}

JSprite* addFrame(engine::Node* parent, const std::string& frame, engine::Vec2 at, int z = 0) {
    JSprite* sprite = JSprite::create(frame, 0, true);
    if (!sprite)
        sprite = JSprite::createPlaceholder();
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

} // namespace

engine::Scene* FirstSceneStandIn::scene() {
    return engine::makeAutoreleased<FirstSceneStandIn>();
}

bool FirstSceneStandIn::init() {
    if (!engine::Scene::init())
        return false;
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Main);
    const engine::Size design = common->designSize;
    const engine::Vec2 mid = common->getDesignMidPoint();
    // A dark backdrop the size of the design area, under the title art (which may be missing).
    addChild(engine::LayerColor::create(engine::Color4B(16, 24, 48, 255), design.width, design.height), -10);

    // A preview of the title: its backdrop, the name dropping in letter by letter, the first hero
    // running. Nothing reacts to touches yet, so no touch prompt is shown.
    addAtlas(this, "image/atlas/main_scene/main_scene");
    addAtlas(this, "image/atlas/character/char_01");
    addFrame(this, "intro_bg.png", mid, -5);
    const float letterStep = 40.f;
    for (int i = 0; i < kTitleLetters; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "txt_%02d.png", i + 1);
        const float x = mid.x + (static_cast<float>(i) - (kTitleLetters - 1) * 0.5f) * letterStep;
        JSprite* letter = addFrame(this, name, engine::Vec2(x, design.height + 40.f), 2);
        letter->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1f * static_cast<float>(i)),
            engine::EaseOut::create(engine::MoveTo::create(0.5f, engine::Vec2(x, design.height - 80.f)),
                                    2.f)));
    }

    JAnimLayer* hero = JAnimLayer::create(1, 0, false);
    hero->addSpriteType("char01_run_%02d.png", engine::Vec2(0.5f, 0.f), 0, true, kHeroRunFrames, 0.06f, 1,
                        false, 0);
    hero->setPosition(engine::Vec2(mid.x - 60.f, 30.f));
    addChild(hero, 3);
    hero->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                      AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);

    GameSoundMgr::getInstance()->preloadGameSounds();
    common->playBg();
    return true;
}
