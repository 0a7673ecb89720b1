// The buttons on screen, for the state dump: every menu item shown in the running scene with its
// picture, its rectangle and tap point in design points, and whether it is enabled and reachable
// (a touch-down at its centre would reach it through the engine's dispatch order, so it is not
// under a dimmer, a popup or a loading layer). Scripts and tests read it to find what to tap.
#pragma once

#include "engine/Types.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

namespace desktop {

class DesktopOverlay;

// One button on screen as the pad's highlight sees it: the menu item (or one of the store box's two,
// `item` null), its world rectangle in design points, and whether a tap at its centre would work.
struct ButtonSpot {
    const engine::MenuItem* item = nullptr;
    int overlayButton = 0; // 1 the store box's BUY, 2 its CANCEL (with `item` null)
    engine::Rect rect;
    bool enabled = false;
    bool reachable = false;
    // A player sees it as a button: its picture shows at more than a trace of opacity, and it is
    // smaller than the screen (the dimmer and the loading layer's blocker are see-through or
    // screen-sized buttons that only catch touches; a tester's shortcut hides at opacity 1).
    bool seen = false;
    bool sameButton(const ButtonSpot& other) const {
        return item == other.item && overlayButton == other.overlayButton;
    }
};

// The spots of listButtons(scene, overlay), in the same order, into `out` (cleared first; its
// capacity is kept, so a caller that keeps the vector allocates nothing once it has grown).
void collectButtons(const engine::Node* scene, const DesktopOverlay* overlay, std::vector<ButtonSpot>& out);
// Where `spot`'s button stands now, without asking what lies over it (no allocation): false when it is
// no longer shown and enabled in `scene` (or the store box is gone). `spot.item` is only compared,
// never followed, so a button freed since is simply not found.
bool findButton(const engine::Node* scene, const DesktopOverlay* overlay, ButtonSpot& spot);
// The picture name the dump gives the spot's button.
std::string buttonPicture(const ButtonSpot& spot);

// Items in drawing order (bottom first); an empty array without a running scene.
nlohmann::json listButtons(const engine::Node* scene);
// The same with the host's overlay on top: while its store box waits for an answer it takes every
// touch, so no game button is reachable, and its BUY and CANCEL ("host_store_buy",
// "host_store_cancel") come last, reachable.
nlohmann::json listButtons(const engine::Node* scene, const DesktopOverlay* overlay);
// Registers the running scene's list (with `overlay`, which may be null and must outlive the
// registration) as the dump's "buttons" section.
void registerButtonList(const DesktopOverlay* overlay);

} // namespace desktop
