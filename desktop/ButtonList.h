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

// Items in drawing order (bottom first); an empty array without a running scene.
nlohmann::json listButtons(const engine::Node* scene);
// Registers listButtons of the running scene as the dump's "buttons" section.
void registerButtonList();

} // namespace desktop
