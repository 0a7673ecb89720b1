// The bridges' state in the dump (section "bridges"): the list position, the segments on screen
// with where they stand and which item variant they show, the scroll direction and the fever
// course. Scripted sessions check the flow from outside with it. The host registers it at launch.
#pragma once

namespace desktop {

void registerBridgeDump();

} // namespace desktop
