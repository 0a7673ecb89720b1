// What the screen shows, for the state dump's "layout" section and the layout audit: every visible
// text (a TTF label or a number reel) and picture (a sprite, nine-slice or colour layer) and every
// button of the running scene, in drawing order, each with its rectangle in design points and the
// picture or button it is drawn on. Registered by HostCore; the audit test reads it from dumps.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace desktop {

// {"screen": {x, y, width, height}, "items": [...]} for `scene` (empty items without one). An item
// is {"kind": "text"|"picture"|"button", "name", "x", "y", "width", "height", "on", "cover", "world"}:
// `name` is a label's text, a reel's number ("reel 123") or a picture's frame or file;
// `on` is the index of the nearest picture or button it belongs to in the node tree (-1 for none);
// `cover` marks a picture that covers the whole screen (a backdrop, the dimmer, a loading layer);
// `world` an item of the run's world (scenery, bridges, characters, items, effects) scrolling under
// the heads-up display.
nlohmann::json listLayout(const engine::Node* scene);
// Registers the running scene's layout as the dump's "layout" section.
void registerLayoutList();

} // namespace desktop
