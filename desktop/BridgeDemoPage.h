// The "bridges" demo page: chapter 1's real level flowing across the screen, built from the game's
// assets as a run builds it (bridge list, segments with their items, pooled pictures) and moved by
// the page at the director's fixed step. No hero and no scenery: only the segments and their items.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

namespace desktop {

void buildBridgesPage(engine::Node* root, engine::Size designSizePoints);

} // namespace desktop
