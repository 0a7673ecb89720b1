// Where the game's launch frame sits in a desktop window that has since changed size (a dragged
// corner, full screen): the frame keeps its shape and is scaled to fit, centred, with bars on the
// two other sides. The game never sees the window's size; HostCore keeps one placement, maps the
// pointer through it and hands its rectangle to the scene renderer.
#pragma once

#include "engine/Types.h"

namespace desktop {

class FramePlacement {
public:
    // The frame the game was launched on; the window starts the same size.
    void setFrameSize(int widthPixels, int heightPixels);
    void setWindowSize(int widthPixels, int heightPixels);

    int windowWidthPixels() const { return windowWidth_; }
    int windowHeightPixels() const { return windowHeight_; }
    // The window is the frame: nothing is scaled or moved.
    bool isIdentity() const;
    // The frame's rectangle in window pixels, origin at the window's bottom left (as GL draws).
    engine::Rect frameRectBottomLeft() const;

    // A window pixel (origin top left) as a frame pixel (origin top left), and back. A point on a
    // bar maps outside the frame.
    engine::Vec2 windowToFrame(engine::Vec2 windowPixels) const;
    engine::Vec2 frameToWindow(engine::Vec2 framePixels) const;

private:
    void fit();

    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    // The fitted frame in window pixels, from the top left.
    int left_ = 0;
    int top_ = 0;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

} // namespace desktop
