#include "PadHighlight.h"

#include "engine/Director.h"

#include <cmath>
#include <limits>

namespace desktop {

void PadHighlight::refresh(const engine::Node* scene, const DesktopOverlay* overlay) {
    collectButtons(scene, overlay, spots_);
    if (!shown_)
        return;
    for (const ButtonSpot& spot : spots_) {
        if (spot.sameButton(current_) && usable(spot)) {
            current_ = spot; // it may have moved or grown (a popup scaling in)
            return;
        }
    }
    shown_ = false;
}

void PadHighlight::follow(const engine::Node* scene, const DesktopOverlay* overlay) {
    if (shown_ && !findButton(scene, overlay, current_))
        shown_ = false;
}

void PadHighlight::pickNearestTo(engine::Vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (const ButtonSpot& spot : spots_) {
        if (!usable(spot))
            continue;
        const float d = std::hypot(spot.rect.getMidX() - p.x, spot.rect.getMidY() - p.y);
        if (d < best) {
            best = d;
            current_ = spot;
            shown_ = true;
        }
    }
}

bool PadHighlight::showIfHidden() {
    if (shown_)
        return true;
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 o = director.getVisibleOrigin();
    const engine::Size s = director.getVisibleSize();
    pickNearestTo(engine::Vec2(o.x + s.width * 0.5f, o.y + s.height * 0.5f));
    return false;
}

void PadHighlight::move(Direction direction) {
    if (!showIfHidden())
        return;
    const engine::Vec2 way = direction == Direction::Up     ? engine::Vec2(0.f, 1.f)
                             : direction == Direction::Down ? engine::Vec2(0.f, -1.f)
                             : direction == Direction::Left ? engine::Vec2(-1.f, 0.f)
                                                            : engine::Vec2(1.f, 0.f);
    const engine::Vec2 from(current_.rect.getMidX(), current_.rect.getMidY());
    // Buttons within 45 degrees of the way come first; only when there is none there does one
    // further aside count (a lone button up and to the left answers "left").
    float best = std::numeric_limits<float>::max();
    bool bestInCone = false;
    const ButtonSpot* next = nullptr;
    for (const ButtonSpot& spot : spots_) {
        if (!usable(spot) || spot.sameButton(current_))
            continue;
        const float dx = spot.rect.getMidX() - from.x, dy = spot.rect.getMidY() - from.y;
        const float along = dx * way.x + dy * way.y;
        // Buttons in one row (or column) with this one are not "that way" for the other axis.
        if (along < 1.f)
            continue;
        const float across = std::fabs(dx * way.y - dy * way.x);
        const bool inCone = across <= along;
        const float score = along + 2.f * across;
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < best)) {
            best = score;
            bestInCone = inCone;
            next = &spot;
        }
    }
    if (next)
        current_ = *next;
}

} // namespace desktop
