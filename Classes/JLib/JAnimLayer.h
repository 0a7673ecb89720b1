// A layer that shows one of several animated states, each a sprite with its own frame animation:
// the hero, pets, monsters, effect pictures, bingo cells and loading animations are all one.
// Switching state hides the other sprites and plays the new one once, in a loop, or followed by a
// queue of further states whose call-back codes reach `functionCalled` as each entry starts.
// Driven by its owner (replaceAnim, the queue, tick from the owner's per-frame update) and by the
// director's actions.
#pragma once

#include "JLib/JAnimation.h"
#include "JLib/JLayer.h"
#include "JLib/JSprite.h"

#include "engine/Animation.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

// The flags of replaceAnim and preloadAnim, one type each, so a call says what every flag does and
// a flag cannot land in another's place. Each converts to the bool it stands for with `== ...`.
enum class AnimLoop : bool { Once = false, Forever = true };
// Always: play the state again even when it is the current one.
enum class AnimForce : bool { IfNewState = false, Always = true };
// WhenDone: a one-shot state hides the layer when its last frame has shown.
enum class AnimHide : bool { Keep = false, WhenDone = true };
// WhenDone: a one-shot state removes the layer from its parent when its last frame has shown.
enum class AnimRemove : bool { Keep = false, WhenDone = true };
// NextFrame: the old state's sprite stays shown until the next frame, so the swap shows no gap.
enum class AnimSwitch : bool { NextFrame = false, Now = true };
// OriginalFrame: a finished animation goes back to the frame the sprite showed before it.
enum class AnimRestore : bool { LastFrame = false, OriginalFrame = true };
// ClearFirst: the queue is emptied before the new entry goes in.
enum class AnimQueue : bool { Append = false, ClearFirst = true };
// CodeOnly: the entry only delivers its call-back code; the next entry starts at once.
enum class AnimCall : bool { Play = false, CodeOnly = true };

// One state of an animated layer.
class SpriteType : public engine::Ref {
public:
    static SpriteType* create() { return engine::makeAutoreleased<SpriteType>(); }
    bool init() { return true; }

    int typeId = 0;
    bool animated = false;
    float frameDelaySeconds = 0.f;          // the animation's delay per frame when the state was made
    JSprite* sprite = nullptr;              // a child of the layer; not retained here
    engine::Animation* animation = nullptr; // kept alive by the layer's JAnimation

protected:
    SpriteType() = default;
    ~SpriteType() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// One queued state change.
class AnimObject : public engine::Ref {
public:
    static AnimObject* create() { return engine::makeAutoreleased<AnimObject>(); }
    bool init() { return true; }

    int state = 0;
    bool loop = false;
    bool used = false;
    bool callOnly = false; // only delivers its code, then the next entry starts
    bool restoreOriginalFrame = false;
    bool hideWhenDone = false;
    int callbackCode = -1;     // -1: none
    float delaySeconds = -1.f; // seconds per frame; -1 keeps the animation's own

protected:
    AnimObject() = default;
    ~AnimObject() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

class JAnimLayer : public JLayer {
public:
    // Where an offscreen-hidden layer is parked.
    static constexpr float kOffscreenPoints = 2000.f;
    static constexpr int kNoState = -1;
    static constexpr float kKeepDelay = -1.f;

    static JAnimLayer* create(int typeCount, int artScale, bool offscreenHide);
    virtual bool init(int typeCount, int artScale, bool offscreenHide);

    void addSpriteType(const std::string& format, engine::Vec2 anchor, int typeId, bool animated,
                       int frameCount, float delaySeconds, int firstIndex, bool reverse, int zOrder);
    SpriteType* getSpriteType(int id) const;
    JSprite* getSpriteForType(int id) const;
    int getCurState() const { return curState; }
    JSprite* getCurSprite() const;

    virtual bool replaceAnim(int state, AnimLoop loop, AnimForce force, AnimHide hideWhenDone,
                             AnimRemove removeWhenDone, AnimSwitch switchNow,
                             AnimRestore restoreOriginalFrame, float delaySeconds);
    void stopAnimation();
    void preloadAnim(int state, AnimLoop loop, AnimQueue clearFirst, AnimRestore restoreOriginalFrame,
                     AnimHide hideWhenDone, int callbackCode, float delaySeconds, AnimCall callOnly);
    void readyPreloadAnim() { animQueue.clear(); }
    void flushPreload() { callNextState(); }
    virtual void callNextState();
    int getAnimObjectsCnt() const;
    void setVisibility();

    virtual void tick(float dtSeconds) {}
    virtual void setFlipX(bool flag);
    virtual void setFlipY(bool flag);
    // Every state sprite's opacity: 0 to 255, cut to its low 8 bits as the sprites take it.
    virtual void setOpacity(float value);
    void setOpacity(double value) { setOpacity(static_cast<float>(value)); }
    void setOpacity(int value) { setOpacity(static_cast<float>(value)); }
    // The node's own opacity, which fade actions drive; it cascades to the sprites, so it shows
    // the same as the sprites' own.
    void setOpacity(uint8_t opacity) override { JLayer::setOpacity(opacity); }
    // A call-back target: every state fades out over `data` whole seconds, then hides.
    virtual void fadeOutSprite(engine::Node* node, void* data);

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    // The scale the game set, without the base scale the setters apply.
    float getScaleX() const override;
    float getScaleY() const override;
    void setVisible(bool visible) override;
    bool isVisible() const override;

    void makeInvisible() override;
    void functionCalled(engine::Node* node, void* data) override {}
    void pauseScheduleAction() override;
    void resumeScheduleAction() override;

    bool isFlipX() const { return flipX; }
    bool isFlipY() const { return flipY; }
    bool animEnabled = false;
    float baseScaleX = 1.f;
    float baseScaleY = 1.f;

protected:
    JAnimLayer() = default;
    ~JAnimLayer() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;

    std::vector<engine::RefPtr<SpriteType>> spriteTypes;
    std::vector<engine::RefPtr<AnimObject>> animQueue;
    std::vector<engine::RefPtr<JAnimation>> animations;
    int typeCount = 0;
    int curState = kNoState;
    bool flipY = false;
    bool flipX = false;
    bool offscreenHide = false;
};
