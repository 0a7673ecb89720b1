// The page's art set: which one (sd or hd) the launch sequence will pick for the canvas, asked by
// the page's loader (web/pre.js) before main so it fetches that set only. The canvas's size in real
// pixels is measured here once for both the loader and the host (WebHost::fitCanvas), so the two
// can never disagree about the frame the game is launched with.
#pragma once

namespace web {

struct CanvasPixels {
    int width = 1;
    int height = 1;
};

// The canvas's size on the page times the device pixel ratio, rounded, at least 1x1.
CanvasPixels canvasPixels();

} // namespace web

extern "C" {
// 1 when the launch sequence will use the "hd" art for the canvas as it is now, else 0.
int varnetide_page_wants_hd_art();
}
