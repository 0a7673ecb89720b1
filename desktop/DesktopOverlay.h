// What the desktop host draws over the game: the short notices of the ad and Kakao stand-ins, the
// stand-in store's confirm box with its BUY and CANCEL buttons, and the gamepad's highlight frame. Drawn by
// the scene renderer's overlay hook after the scenes each frame; while the store box is open it takes every
// touch.
#pragma once

#include <string>
#include <vector>

#include "DesktopHostCalls.h"

#include "engine/Renderer.h"

namespace desktop {

class DesktopOverlay {
public:
    explicit DesktopOverlay(DesktopHostCalls& calls) : calls_(calls) {}

    void draw(engine::Renderer& renderer);

    // True while the store box waits for an answer.
    bool takesInput() const { return calls_.getPendingPurchase().has_value(); }
    // A touch at a design point: BUY or CANCEL when it lands on one; elsewhere it is swallowed.
    void pointerDown(engine::Vec2 designPoints);
    void answer(bool accept) { calls_.answerPurchase(accept); }

    // The gamepad's highlight, a frame around `rectPoints` (design points), drawn on top of all.
    void showHighlight(const engine::Rect& rectPoints) {
        highlight_ = rectPoints;
        highlightShown_ = true;
    }
    void hideHighlight() { highlightShown_ = false; }

    // The buttons of the store box, in design points (valid for the current director geometry).
    engine::Rect buyButtonRect() const;
    engine::Rect cancelButtonRect() const;

private:
    engine::Rect boxRect() const;
    void drawStoreBox(engine::Renderer& renderer, int package);
    void drawHighlight(engine::Renderer& renderer);
    // The saving notice broken into lines that fit `wrappedWidth_`, remade only when either changes
    // (the frame that draws it allocates nothing).
    const std::vector<std::string>& savingNoticeLines(float widestPoints);

    DesktopHostCalls& calls_;
    std::string wrappedFrom_;
    float wrappedWidth_ = 0.f;
    std::vector<std::string> wrapped_;
    engine::Rect highlight_;
    bool highlightShown_ = false;
};

} // namespace desktop
