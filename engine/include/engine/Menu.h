// A layer of menu items that tracks touches: a targeted, swallowing touch handler (priority
// kMenuHandlerPriority unless changed). Menus of equal priority get a touch topmost first, so a
// visible full-screen dimmer menu blocks the menus under it while an item raised above it works.
//
// Hit test: the touch is converted into each item's own space through the full transform chain,
// and tested against the item's content rectangle (an item folded to scale 0 covers nothing). Only
// items that are enabled and visible count, and only while the menu itself, and every ancestor, is
// visible and the menu is enabled.
// Items are tried topmost first (reverse drawing order).
#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"

#include <vector>

namespace engine {

constexpr int kMenuHandlerPriority = -128;

class Menu : public Layer {
public:
    // Null entries are skipped, so `create(a, b, nullptr)` works.
    template <class... I> static Menu* create(I... items) {
        std::vector<MenuItem*> list;
        (appendItem(list, items), ...);
        return createWithArray(list);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    using Layer::init;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Takes effect at once when running (re-registers).
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return priority_; }

    void alignItemsVertically(float paddingPoints = 5.f);
    void alignItemsHorizontally(float paddingPoints = 5.f);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    // A touch-down there would find an item (a finger already tracked aside).
    bool wouldClaimTouchAt(const Vec2& pointPoints) const override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    // The item under a world-space point, or null (see the hit test above).
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    static void appendItem(std::vector<MenuItem*>& list, MenuItem* item) {
        if (item)
            list.push_back(item);
    }
    static void appendItem(std::vector<MenuItem*>&, std::nullptr_t) {}

private:
    RefPtr<MenuItem> selectedItem_;
    Touch* trackedTouch_ = nullptr;
    int priority_ = kMenuHandlerPriority;
    bool enabled_ = true;
};

} // namespace engine
