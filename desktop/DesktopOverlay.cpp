/*
 * Draws the host's own layer over the game: notices, the store box and a highlight frame, and
 * turns presses on the store's buttons into answers. Its text and purchase state are read from the
 * host calls object at each draw. Layout starts from the director's visible area, and drawing and
 * hit testing share the same rectangle methods, so a button is pressed where it is seen. The
 * wrapped saving notice is the one result kept between draws.
 */
#include "DesktopOverlay.h"

#include "OverlayText.h"

#include "engine/Director.h"

#include <algorithm>
#include <tuple>

namespace desktop {
namespace {

constexpr float kFontPixelPoints = 1.f;
constexpr float kBoxWidthPoints = 220.f;
constexpr float kBoxHeightPoints = 90.f;
constexpr float kButtonWidthPoints = 80.f;
constexpr float kButtonHeightPoints = 22.f;

void fill(engine::Renderer& r, const engine::Rect& rect, engine::Color4B color) {
    const engine::Vec2 q[4] = {{rect.getMinX(), rect.getMinY()},
                               {rect.getMaxX(), rect.getMinY()},
                               {rect.getMaxX(), rect.getMaxY()},
                               {rect.getMinX(), rect.getMaxY()}};
    // The corners run in order round the edge, starting at the minimum x and y. Blending is on, so
    // colours with an alpha below 255 let the game show through.
    r.drawSolidQuad(q, color, engine::BlendFunc::alphaNonPremultiplied());
}

// The rectangle only gives the centre: text larger than it is neither clipped nor shrunk, but
// spills out equally on both sides.
void centredText(engine::Renderer& r, const std::string& text, const engine::Rect& in, float pixel,
                 engine::Color4B color) {
    const float w = OverlayText::measureWidth(text, pixel);
    const float h = OverlayText::kGlyphRows * pixel;
    OverlayText::draw(r, text, engine::Vec2(in.getMidX() - w * 0.5f, in.getMidY() - h * 0.5f), pixel, color);
}

// Read afresh on every call, so that the overlay follows a change in the visible area.
engine::Rect visibleRect() {
    const engine::Director& d = engine::Director::getInstance();
    return engine::Rect(d.getVisibleOrigin(), d.getVisibleSize());
}

} // namespace

engine::Rect DesktopOverlay::boxRect() const {
    const engine::Rect v = visibleRect();
    // With a visible area of 480 by 320 points at origin 0,0, the box spans x 130 to 350 and y 115
    // to 205.
    return engine::Rect(v.getMidX() - kBoxWidthPoints * 0.5f, v.getMidY() - kBoxHeightPoints * 0.5f,
                        kBoxWidthPoints, kBoxHeightPoints);
}

engine::Rect DesktopOverlay::buyButtonRect() const {
    const engine::Rect b = boxRect();
    // Each button stands 10 points from the box's middle, leaving a gap of 20. In the 480 by 320
    // example, this one spans x 150 to 230 and Cancel x 250 to 330, both from y 127 to 149.
    return engine::Rect(b.getMidX() - 10.f - kButtonWidthPoints, b.getMinY() + 12.f, kButtonWidthPoints,
                        kButtonHeightPoints);
}

engine::Rect DesktopOverlay::cancelButtonRect() const {
    const engine::Rect b = boxRect();
    return engine::Rect(b.getMidX() + 10.f, b.getMinY() + 12.f, kButtonWidthPoints, kButtonHeightPoints);
}

// A press that misses both buttons answers nothing, so the store box stays open.
void DesktopOverlay::pointerDown(engine::Vec2 p) {
    if (!takesInput())
        return;
    if (buyButtonRect().containsPoint(p))
        answer(true);
    else if (cancelButtonRect().containsPoint(p))
        answer(false);
}

const std::vector<std::string>& DesktopOverlay::savingNoticeLines(float widestPoints) {
    const std::string& text = calls_.getSavingNotice();
    // Measuring words on every frame is avoided while text and width stay the same. The returned
    // reference is to the member list, whose contents change when either of them does.
    if (text == wrappedFrom_ && widestPoints == wrappedWidth_)
        return wrapped_;
    wrappedFrom_ = text;
    wrappedWidth_ = widestPoints;
    wrapped_.clear();
    // A notice wider than the screen (a save folder's path) breaks at the last blank that fits; a
    // single word wider than the screen stays whole.
    std::string current;
    size_t at = 0;
    while (at < text.size()) {
        size_t blank = text.find(' ', at);
        if (blank == std::string::npos)
            blank = text.size();
        const std::string word = text.substr(at, blank - at);
        const std::string longer = current.empty() ? word : current + " " + word;
        // The test for an empty line stops a too wide first word from pushing a blank line ahead
        // of itself. If "a bb" fits but "a bb ccc" does not, the result is "a bb" and then "ccc".
        if (!current.empty() && OverlayText::measureWidth(longer, kFontPixelPoints) > widestPoints) {
            wrapped_.push_back(current);
            current = word;
        } else {
            current = longer;
        }
        // After the last word this is one past the text's size, which ends the loop.
        at = blank + 1;
    }
    // The loop stores a line only when the next word overflows it, so the last one is still held
    // here. Empty text yields no lines at all.
    if (!current.empty())
        wrapped_.push_back(current);
    return wrapped_;
}

void DesktopOverlay::draw(engine::Renderer& r) {
    const engine::Rect v = visibleRect();
    // Notices stack up from the bottom centre of what is visible: the menus' top bar and the run's
    // gauges, reels and pause button fill the top edge, and the run's JUMP and SLIDE buttons the
    // bottom corners.
    float y = v.getMinY() + 3.f;
    auto line = [&](const std::string& text, engine::Color4B background, engine::Color4B colour) {
        const float w = OverlayText::measureWidth(text, kFontPixelPoints);
        const float x = v.getMidX() - w * 0.5f;
        // The background reaches 3 points beyond the text on each side. Saving lines are wrapped
        // to the visible width less 12, so one that fits leaves at least 3 points free at either
        // edge of the screen.
        fill(r, engine::Rect(x - 3.f, y - 3.f, w + 6.f, OverlayText::kGlyphRows * kFontPixelPoints + 6.f),
             background);
        OverlayText::draw(r, text, engine::Vec2(x, y), kFontPixelPoints, colour);
        // Text height plus 8 moves past the 6 points of padding and leaves 2 points between one
        // background and the next.
        y += OverlayText::kGlyphRows * kFontPixelPoints + 8.f;
    };
    // Progress not being kept matters more than any passing notice: it stays at the bottom.
    const auto& saving = savingNoticeLines(v.size.width - 12.f);
    for (size_t i = saving.size(); i-- > 0;) // the lines stack upwards: the last is drawn first
        line(saving[i], engine::Color4B(120, 20, 20, 210), engine::Color4B(255, 255, 255, 255));
    // The queue runs from oldest to newest, so the newest notice ends up on top of the stack.
    for (const auto& n : calls_.getNotices())
        line(n.text, engine::Color4B(0, 0, 0, 170), engine::Color4B(255, 255, 160, 255));
    // Order matters here: the store box dims the notices already drawn, and the highlight comes
    // last so that nothing of the overlay covers it.
    if (auto pending = calls_.getPendingPurchase())
        drawStoreBox(r, *pending);
    if (highlightShown_)
        drawHighlight(r);
}

void DesktopOverlay::drawHighlight(engine::Renderer& r) {
    // Two points of gold just outside the button, over a dark line so it shows on light art too.
    const engine::Rect& b = highlight_;
    // The dark band reaches from 3.5 points outside the button to its edge, and the gold from 3
    // points to 1. Dark therefore shows for half a point outside the gold and one point inside it.
    for (const auto& [grow, thick, color] : {std::tuple{3.5f, 3.5f, engine::Color4B(20, 20, 30, 200)},
                                             std::tuple{3.f, 2.f, engine::Color4B(255, 210, 40, 255)}}) {
        const float x0 = b.getMinX() - grow, y0 = b.getMinY() - grow;
        const float w = b.size.width + 2.f * grow, h = b.size.height + 2.f * grow;
        fill(r, engine::Rect(x0, y0, w, thick), color);
        fill(r, engine::Rect(x0, y0 + h - thick, w, thick), color);
        // The side strips stop short of the top and bottom ones; overlapping corners would blend
        // the translucent dark colour twice.
        fill(r, engine::Rect(x0, y0 + thick, thick, h - 2.f * thick), color);
        fill(r, engine::Rect(x0 + w - thick, y0 + thick, thick, h - 2.f * thick), color);
    }
}

void DesktopOverlay::drawStoreBox(engine::Renderer& r, int package) {
    const engine::Rect v = visibleRect();
    fill(r, v, engine::Color4B(0, 0, 0, 140));
    const engine::Rect box = boxRect();
    fill(r, box, engine::Color4B(240, 240, 240, 255));
    // Drawn 2 points smaller on every side, so the light fill beneath remains visible as a border.
    fill(r,
         engine::Rect(box.getMinX() + 2.f, box.getMinY() + 2.f, box.size.width - 4.f, box.size.height - 4.f),
         engine::Color4B(40, 44, 60, 255));
    centredText(r, "STAND-IN STORE", engine::Rect(box.getMinX(), box.getMaxY() - 26.f, box.size.width, 20.f),
                2.f, engine::Color4B(255, 230, 120, 255));
    centredText(r, "BUY STAR PACKAGE " + std::to_string(package) + "?",
                engine::Rect(box.getMinX(), box.getMaxY() - 46.f, box.size.width, 16.f), 1.f,
                engine::Color4B(255, 255, 255, 255));
    fill(r, buyButtonRect(), engine::Color4B(40, 150, 80, 255));
    fill(r, cancelButtonRect(), engine::Color4B(160, 60, 60, 255));
    centredText(r, "BUY (Y)", buyButtonRect(), 1.f, engine::Color4B(255, 255, 255, 255));
    centredText(r, "CANCEL (N)", cancelButtonRect(), 1.f, engine::Color4B(255, 255, 255, 255));
}

} // namespace desktop
