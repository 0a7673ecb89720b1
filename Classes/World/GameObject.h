// The base of everything the hero can touch on a segment (and of the pet's arms): a layer with a
// body rect, a home position it returns to when its segment comes round, and the active and hit
// flags. Built once with its segment; the segment refreshes, ticks and contact-tests it.
#pragma once

#include "JLib/JLayer.h"

#include "engine/Types.h"

class GameObject : public JLayer {
public:
    // Home position (x, y) in the segment's space and a body of w x h points.
    virtual void Create(float x, float y, float w, float h);
    // Collected: false when it was already; otherwise hit, inactive, and its picture let go.
    virtual bool gotHit();
    // Back at home, active, not hit, without a picture.
    virtual bool refresh();
    // The body in the parent's (segment's) space.
    virtual engine::Rect getBodyRect() const;
    // A body of no size touches nothing.
    bool isContact(const engine::Rect& rect) const;

    float bodyWidth = 0.f;  // points
    float bodyHeight = 0.f; // points
    engine::Vec2 homePos;
    bool active = false; // takes part in contact tests and ticks
    bool hit = false;    // already collected

protected:
    GameObject() = default;
    // Takes back the pictures lent to it, so no pool follows a dead owner.
    ~GameObject() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};
