/*
 * Runs a scene's loading as a chain of delayed actions on the layer itself: initWithStep does the
 * work of the current step, and scheduleToNextStep advances loadingStep and queues initWithStep
 * again, until step 2 queues nothing more. showLoadingLayer and hideLoadingLayer work as a pair
 * over loadingLayer, loadingBlocker and ready, the second undoing the touch registration and atlas
 * frames of the first. The file-local helpers build the pictures shown meanwhile and tolerate
 * missing art, so a lost picture does not stop the loading.
 */
#include "JLib/JSceneLayer.h"

#include "App/GameCommon.h"
#include "App/GameRandom.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JButton.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

// The loading layer claims every touch it is offered, so with its swallowing registration no touch
// reaches the scene underneath while it is up.
class LoadingLayer : public JLayer {
public:
    static LoadingLayer* create() { return makeAutoreleased<LoadingLayer>(); }
    bool ccTouchBegan(Touch*, Event*) override { return true; }
    bool wouldClaimTouchAt(const Vec2&) const override { return true; }

protected:
    LoadingLayer() = default;
    ~LoadingLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// A looping picture of the loading layer, from the loading atlas at 1x.
JAnimLayer* addLoadingAnimation(JLayer* parent, const char* frameFormat, int frameCount, Vec2 at) {
    JAnimLayer* anim = JAnimLayer::create(1, 0, false);
    if (!anim)
        return nullptr;
    anim->addSpriteType(frameFormat, Vec2(0.5f, 0.5f), 0, true, frameCount, 0.2f, 1, false, 0);
    anim->setPosition(at);
    parent->addChild(anim);
    anim->replaceAnim(0, AnimLoop::Forever, AnimForce::IfNewState, AnimHide::Keep, AnimRemove::Keep,
                      AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
    return anim;
}

void addLoadingPicture(JLayer* parent, const std::string& name, bool fromFrame, Vec2 at) {
    JSprite* picture = JSprite::create(name, 0, fromFrame);
    if (!picture) {
        // The key contains the name, so each missing picture is reported separately.
        logOnce("loading-picture:" + name, "loading picture missing: %s", name.c_str());
        return;
    }
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(at);
    parent->addChild(picture);
}

} // namespace

JSceneLayer* JSceneLayer::create() {
    return makeAutoreleased<JSceneLayer>();
}

bool JSceneLayer::init() {
    if (!JLayer::init())
        return false;
    // A layer that never shows a loading layer counts as ready from the start; showLoadingLayer
    // turns this off.
    ready = true;
    winSize = Director::getInstance().getWinSize();
    return true;
}

JSceneLayer::~JSceneLayer() {
    // The application calls the last loaded scene layer when it goes to the background; it must
    // never reach a layer that is gone.
    GameCommon* common = GameCommon::getInstance();
    // Only its own entry is cleared: a newer scene may already have registered itself before this
    // one is destroyed.
    if (common->curSceneLayer == this)
        common->curSceneLayer = nullptr;
}

void JSceneLayer::initWithStep() {
    // Reset on every step, before loadResource runs, so a longer wait from an earlier pass does
    // not carry over.
    loadingDelay = 2.f;
    switch (loadingStep) {
    case 0:
        showLoadingLayer();
        scheduleToNextStep();
        break;
    case 1:
        // Caches are emptied before loading; done afterwards, this could drop frames just loaded
        // that no sprite uses yet.
        Director::getInstance().purgeCachedData();
        SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
        loadResource();
        if (GameCommon::getInstance()->curSceneType == SceneType::Game)
            loadingDelay = 5.f;
        // This wait adds to those of scheduleToNextStep: a later Game scene hides the loading
        // layer after about 1 + 5 + 0.1 = 6.1 s, other later scenes after 3.1 s.
        runAction(Sequence::create(DelayTime::create(loadingDelay),
                                   CallFunc::create(this, &JSceneLayer::scheduleToNextStep)));
        break;
    case 2:
        hideLoadingLayer();
        break;
    default:
        break;
    }
}

bool JSceneLayer::addStep() {
    ++loadingStep;
    return true;
}

void JSceneLayer::scheduleToNextStep() {
    float delaySeconds = 0.1f;
    // Tested before addStep raises the step, so the long wait applies only when leaving step 0.
    if (loadingStep == 0) {
        GameCommon* common = GameCommon::getInstance();
        if (!common->firstLoadingDone) {
            common->firstLoadingDone = true;
            delaySeconds = 3.f;
        } else {
            delaySeconds = 1.f;
        }
    }
    if (addStep())
        runAction(Sequence::create(DelayTime::create(delaySeconds),
                                   CallFunc::create(this, &JSceneLayer::initWithStep)));
}

void JSceneLayer::loadResource() {
    GameCommon::getInstance()->curSceneLayer = this;
}

int JSceneLayer::tipNumberFor(long randomValue) {
    // Adding 1 before negating keeps the lowest long from overflowing. For example, -14 becomes
    // 13, and 13 % 13 + 1 gives tip 1; 27 gives tip 2.
    const long positive = randomValue < 0 ? -(randomValue + 1) : randomValue;
    return static_cast<int>(positive % kTipCount) + 1;
}

std::string JSceneLayer::tipPicturePath(int languageCode, int number) {
    char path[64];
    // The number is padded to two digits: language code 2 and tip 7 give
    // "image/tip/tip_2/tip_07.png".
    std::snprintf(path, sizeof path, "image/tip/tip_%d/tip_%02d.png", languageCode, number);
    return path;
}

void JSceneLayer::showLoadingLayer() {
    // One loading layer at a time: a second one would leave the first swallowing touches for good.
    if (loadingLayer)
        hideLoadingLayer();
    // Must follow the hideLoadingLayer call above, which sets ready to true.
    ready = false;

    GameCommon* common = GameCommon::getInstance();
    const float x = common->designMidPoint.x;
    loadingLayer = LoadingLayer::create();
    addChild(loadingLayer, kLoadingLayerZOrder);

    // Registers the atlas frames, so it has to come before the animations and "tip.png", which
    // look them up by name.
    if (JSpriteBatchNode* atlas =
            JSpriteBatchNode::batchNodeWithFile(kLoadingAtlasTexture, kLoadingAtlasFrames))
        addChild(atlas);

    loadingBlocker = JButton::buttonWithNormalImage("image/blackDot.png", "image/blackDot.png", this,
                                                    &JSceneLayer::doNothing, -1);
    if (loadingBlocker) {
        if (Sprite* image = loadingBlocker->getNormalSprite()) {
            // With the anchor in the corner, the scaling stretches the picture right and up only;
            // a design width of 480 gives a horizontal scale of 580.
            image->setAnchorPoint(Vec2(0.f, 0.f));
            image->setScaleX(common->designSize.width + 100.f);
            image->setScaleY(common->designSize.height + 100.f);
        }
        loadingBlocker->enable();
        loadingLayer->addChild(loadingBlocker);
    }
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(loadingLayer, kLoadingTouchPriority,
                                                                     true);

    addLoadingAnimation(loadingLayer, "hand_%d.png", 8, Vec2(x, 180.f));
    addLoadingAnimation(loadingLayer, "loading_%d.png", 4, Vec2(x, 120.f));
    addLoadingPicture(loadingLayer, "tip.png", true, Vec2(x, 70.f));
    tipNumber = tipNumberFor(GameRandom::below(kTipCount));
    addLoadingPicture(loadingLayer, tipPicturePath(common->languageCode, tipNumber), false, Vec2(x, 30.f));
}

void JSceneLayer::hideLoadingLayer() {
    if (loadingLayer) {
        // Unregistered while the layer still exists, so the dispatcher is not left with a delegate
        // that is gone.
        Director::getInstance().getTouchDispatcher().removeDelegate(loadingLayer);
        JLayer* leaving = loadingLayer;
        // Both members are cleared before the removal, since the blocker is a child and leaves
        // with its layer.
        loadingLayer = nullptr;
        loadingBlocker = nullptr;
        leaving->removeFromParentAndCleanup(true);
    }
    // From here on runs even when no loading layer was up, so a bare call still makes the scene
    // ready and enables touch.
    ready = true;
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kLoadingAtlasFrames);
    setTouchEnabled(true);
}
