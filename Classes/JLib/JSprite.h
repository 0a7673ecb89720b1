// The game's sprite: an engine sprite with base scales (doubled for 1x art on high-resolution
// screens, so a scale the game sets shows at the art's intended size) and texture rectangles given
// inside the sprite's own picture even when it lives rotated in an atlas (gauges show a left part
// of a bar this way). Created by scenes and animated layers; driven by actions like any node.
#pragma once

#include "engine/Sprite.h"

#include <string>

class JSprite : public engine::Sprite {
public:
    // From the frame cache (`fromFrame`) or a picture file; null when that frame or file is missing.
    // `artScale` 1 marks 1x art: on high-resolution screens it gets base scales of 2.
    static JSprite* create(const std::string& name, int artScale, bool fromFrame);
    // The magenta placeholder picture, for a state whose frames are missing (logged by the caller).
    static JSprite* createPlaceholder();

    virtual void makeInvisible() { setVisible(false); }
    virtual void makeVisible() { setVisible(true); }

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    // The scale the game set, without the base scale the setters apply.
    float getScaleX() const override;
    float getScaleY() const override;
    // `rect` is inside the sprite's own picture (points, top-left origin).
    void setTextureRect(const engine::Rect& rect) override;

    void scaleUpOriginal();
    void scaleDownTenth();

    float baseScaleX = 1.f;
    float baseScaleY = 1.f;
    bool fromFrame = false;
    engine::Point frameOrigin; // the texture rectangle at creation
    engine::Size frameSize;

protected:
    JSprite() = default;
    ~JSprite() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};
