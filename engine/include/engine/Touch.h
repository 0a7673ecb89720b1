// One finger on the screen, from touch-down to lift-off. The director creates it from the host's
// view-pixel input and keeps its locations in design points; handlers read where it is now, where
// it was on the previous event and where it started. `TouchDelegate` is what touch handlers implement.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <vector>

namespace engine {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id);
    bool init(int id);

    int getId() const { return id_; }
    // Design points, origin at the bottom left (y up): what nodes use.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Design points with the origin at the top left (y down), as the view reports it.
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;

    // Moves the touch; the first call also sets the start. `designHeightPoints` converts y down.
    void setTouchInfo(Vec2 locationPoints, float designHeightPoints);

protected:
    Touch() = default;
    ~Touch() override = default;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    int id_ = 0;
    bool started_ = false;
    float designHeight_ = 0.f;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

using TouchSet = std::vector<Touch*>;

class Event; // reserved for future event data; handlers always receive null

// Implemented by touch handlers (layers, menus). A targeted handler sees one touch at a time and
// claims it by returning true from ccTouchBegan; it then receives that touch's later phases. A
// standard handler receives every unswallowed touch of an event as a set.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool ccTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void ccTouchMoved(Touch* touch, Event* event) {}
    virtual void ccTouchEnded(Touch* touch, Event* event) {}
    virtual void ccTouchCancelled(Touch* touch, Event* event) {}
    virtual void ccTouchesBegan(const TouchSet& touches, Event* event) {}
    virtual void ccTouchesMoved(const TouchSet& touches, Event* event) {}
    virtual void ccTouchesEnded(const TouchSet& touches, Event* event) {}
    virtual void ccTouchesCancelled(const TouchSet& touches, Event* event) {}
    // Whether ccTouchBegan would claim a touch at `pointPoints` (design points, y up) now, answered
    // without acting on it: the desktop's state dump asks it to tell which buttons a tap would reach.
    // A targeted handler that claims touches answers it; the default claims nothing.
    virtual bool wouldClaimTouchAt(const Vec2& pointPoints) const { return false; }
    // The node this handler belongs to, used to give topmost nodes the touch first among handlers
    // of equal priority. Null: ordered after node handlers of that priority, by registration.
    virtual Node* getTouchDelegateNode() { return nullptr; }
};

} // namespace engine
