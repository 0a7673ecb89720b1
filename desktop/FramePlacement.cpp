/*
 * Fits a frame of fixed size into a window of any size and converts points between the two. Both
 * setters end in the same fitting step, which leaves an offset from the window's top left and a
 * scaled size; the rectangle and the point conversions only read that result. Setting the frame
 * size also resets the window to match, so a different window size has to be set after it.
 */
#include "FramePlacement.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void FramePlacement::setFrameSize(int w, int h) {
    frameWidth_ = w;
    frameHeight_ = h;
    windowWidth_ = w;
    windowHeight_ = h;
    fit();
}

void FramePlacement::setWindowSize(int w, int h) {
    windowWidth_ = w;
    windowHeight_ = h;
    fit();
}

void FramePlacement::fit() {
    if (frameWidth_ <= 0 || frameHeight_ <= 0 || windowWidth_ <= 0 || windowHeight_ <= 0) {
        // A minimised window has no area: keep the frame where it was launched.
        left_ = top_ = 0;
        fittedWidth_ = frameWidth_;
        fittedHeight_ = frameHeight_;
        return;
    }
    // The smaller ratio wins so that neither side overflows: a 1280x720 frame in a 1000x1000
    // window gets 0.78125, a fitted size of 1000x563 and a top bar of 218 pixels.
    const double scale = std::min(static_cast<double>(windowWidth_) / frameWidth_,
                                  static_cast<double>(windowHeight_) / frameHeight_);
    fittedWidth_ = std::max(1, std::min(windowWidth_, static_cast<int>(std::lround(frameWidth_ * scale))));
    fittedHeight_ = std::max(1, std::min(windowHeight_, static_cast<int>(std::lround(frameHeight_ * scale))));
    left_ = (windowWidth_ - fittedWidth_) / 2;
    top_ = (windowHeight_ - fittedHeight_) / 2;
}

bool FramePlacement::isIdentity() const {
    return left_ == 0 && top_ == 0 && fittedWidth_ == frameWidth_ && fittedHeight_ == frameHeight_ &&
           windowWidth_ == frameWidth_ && windowHeight_ == frameHeight_;
}

engine::Rect FramePlacement::frameRectBottomLeft() const {
    // The odd pixel of uneven bars falls here: with that fit the bottom bar is 1000 - 218 - 563 =
    // 219.
    const int bottom = windowHeight_ - top_ - fittedHeight_;
    return engine::Rect(static_cast<float>(left_), static_cast<float>(bottom),
                        static_cast<float>(fittedWidth_), static_cast<float>(fittedHeight_));
}

engine::Vec2 FramePlacement::windowToFrame(engine::Vec2 p) const {
    if (fittedWidth_ <= 0 || fittedHeight_ <= 0)
        return p;
    return engine::Vec2((p.x - static_cast<float>(left_)) * static_cast<float>(frameWidth_) / fittedWidth_,
                        (p.y - static_cast<float>(top_)) * static_cast<float>(frameHeight_) / fittedHeight_);
}

engine::Vec2 FramePlacement::frameToWindow(engine::Vec2 p) const {
    if (frameWidth_ <= 0 || frameHeight_ <= 0)
        return p;
    return engine::Vec2(static_cast<float>(left_) + p.x * static_cast<float>(fittedWidth_) / frameWidth_,
                        static_cast<float>(top_) + p.y * static_cast<float>(fittedHeight_) / frameHeight_);
}

} // namespace desktop
