// The buttons on screen, for the state dump: every menu item shown in the running scene with its
// picture, its rectangle and tap point in design points, and whether it is enabled and reachable
// (a touch-down at its centre would reach it through the engine's dispatch order, so it is not
// under a dimmer, a popup or a loading layer). Scripts and tests read it to find what to tap.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace desktop {

class DesktopOverlay;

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
