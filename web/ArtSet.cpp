#include "ArtSet.h"

#include "Launch/AppDelegate.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {
namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(double, devicePixelRatioOfPage, (), { return window.devicePixelRatio || 1; });
// clang-format on

} // namespace

CanvasPixels canvasPixels() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = devicePixelRatioOfPage();
    CanvasPixels p;
    p.width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    p.height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    return p;
}

} // namespace web

// Called from the page's loader before the runtime starts: it may only compute, not touch the
// game's objects (their constructors have not run yet).
extern "C" EMSCRIPTEN_KEEPALIVE int varnetide_page_wants_hd_art() {
    const web::CanvasPixels p = web::canvasPixels();
    const auto g = AppDelegate::computeLaunchGeometry(
        engine::Size(static_cast<float>(p.width), static_cast<float>(p.height)));
    return g.isHd ? 1 : 0;
}
