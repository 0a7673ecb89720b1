// A thin scroll bar that follows a scroll view's offset (the achievement list): its length shows
// how much of the content the view holds, it is hidden while everything fits, and it folds away a
// moment after the last scroll. The owner creates it for its view and calls setBarRefresh from
// the view's scroll call-back; its fading runs on the director's timers and actions.
#pragma once

#include "engine/LayerColor.h"

#include <string>

namespace engine {
class Scale9Sprite;
class ScrollView;
} // namespace engine

class ScrollBar : public engine::LayerColor {
public:
    // Where the bar stands: 1 inside the view's right edge, 2 just outside it, 3 inside the bottom
    // edge, 4 just below it. 1 and 2 are vertical bars, 3 and 4 horizontal ones.
    enum Direction { kRightInside = 1, kRightOutside = 2, kBottomInside = 3, kBottomOutside = 4 };
    static constexpr float kBarThicknessPoints = 11.f;
    // A bar shorter than this keeps its previous length (the picture's caps would not fit).
    static constexpr float kMinBarLengthPoints = 24.f;
    static constexpr int kBarLayerTag = 1000;
    static constexpr int kBarLayerZOrder = 1000;

    // Adds the bar layer to the view's parent. Null when `view` is null or the picture is unusable.
    static ScrollBar* creatScrollbar(engine::ScrollView* view, int direction, const std::string& picture);

    void setBarRefresh(engine::ScrollView* view);
    void setBarScale();
    void setBarPosition(float offsetPoints);
    void fadeIn(float dtSeconds);
    void fadeOut(float dtSeconds);
    void setCanFadeBar(bool canFadeBar) { canFade = canFadeBar; }
    void setFadeDelayTime(float seconds) { fadeDelay = seconds; }

    bool isVertical() const { return direction == kRightInside || direction == kRightOutside; }
    engine::Scale9Sprite* getBar() const { return bar; }
    float getBarLength() const { return barLength; }
    float getViewLength() const { return viewLength; }
    float getContentLength() const { return contentLength; }

protected:
    ScrollBar() = default;
    ~ScrollBar() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using engine::LayerColor::init;
    bool init(engine::ScrollView* view, int direction, const std::string& picture);

private:
    // Tags the fold / unfold action so a newer one replaces one still running.
    static constexpr int kFoldActionTag = 0x5342;
    float lengthAlongBar(engine::Size size) const { return isVertical() ? size.height : size.width; }
    float offsetAlongBar(engine::ScrollView* view) const;

    int direction = kRightInside;
    float fadeDelay = 1.f;         // seconds
    float viewLength = 0.f;        // points
    float contentLength = 0.f;     // points
    float lastContentLength = 0.f; // points
    float barLength = 0.f;         // points
    bool canFade = true;
    engine::Scale9Sprite* bar = nullptr; // a child
};
