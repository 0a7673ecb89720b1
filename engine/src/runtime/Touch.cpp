/*
 * Keeps one finger's first, previous and current location; each setTouchInfo call moves the
 * current one into previous, and the getters flip y.
 */
#include "engine/Touch.h"

namespace engine {

Touch* Touch::create(int id) {
    return makeAutoreleased<Touch>(id);
}

bool Touch::init(int id) {
    id_ = id;
    return true;
}

void Touch::setTouchInfo(Vec2 locationPoints, float designHeightPoints) {
    designHeight_ = designHeightPoints;
    if (!started_) {
        started_ = true;
        start_ = locationPoints;
        // With no earlier location, previous equals current, so the first movement is zero.
        previous_ = locationPoints;
    } else {
        previous_ = location_;
    }
    location_ = locationPoints;
}

Vec2 Touch::getLocationInView() const {
    // With height 320, y 100 becomes 220.
    return {location_.x, designHeight_ - location_.y};
}
Vec2 Touch::getPreviousLocationInView() const {
    return {previous_.x, designHeight_ - previous_.y};
}
Vec2 Touch::getStartLocationInView() const {
    return {start_.x, designHeight_ - start_.y};
}

} // namespace engine
