// What the menus show, in the dump, for checks that read the screen from outside: the open popups
// (kind, message number and text, buttons, price), the top bar's counters, the bingo board (cells,
// win counts, lines) and the open level-up card (its level and fee). The host registers it at launch.
#pragma once

namespace desktop {

void registerSceneDump();

} // namespace desktop
