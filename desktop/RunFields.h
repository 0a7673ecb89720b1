// The game's run fields in the desktop state dump: the run record kept by StageMgr (chapter,
// character, pet, coins, distance, life, run over, fever, speed). The host registers them once at
// start in game mode; add a line in RunFields.cpp to dump another field.
#pragma once

namespace desktop {

void registerGameRunFields();

} // namespace desktop
