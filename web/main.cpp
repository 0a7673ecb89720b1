#include "WebHost.h"

#include "engine/Log.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// clang-format off
// One parameter of the page's address (?script=...&seed=...), decoded; empty when absent.
EM_JS(char*, pageParameter, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    const length = lengthBytesUTF8(value) + 1;
    const text = _malloc(length);
    stringToUTF8(value, text, length);
    return text;
});
// clang-format on

std::string parameter(const char* name) {
    char* raw = pageParameter(name);
    std::string value(raw);
    std::free(raw);
    return value;
}

long long numberOr(const std::string& text, long long fallback) {
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    return (end && *end == '\0' && n >= 0) ? n : fallback;
}

std::unique_ptr<web::WebHost> theHost;

} // namespace

int main() {
    web::WebOptions options;
    options.script = parameter("script");
    options.seed = numberOr(parameter("seed"), -1);
    options.language = static_cast<int>(numberOr(parameter("language"), -1));
    options.demoPage = parameter("demo");
    // "size=WxH" pins the canvas to W x H page pixels (tests and screenshots want a known frame).
    const std::string size = parameter("size");
    const size_t x = size.find('x');
    if (x != std::string::npos) {
        const long long w = numberOr(size.substr(0, x), 0), h = numberOr(size.substr(x + 1), 0);
        if (w > 0 && h > 0 && w <= 8192 && h <= 8192)
            emscripten_set_element_css_size("#canvas", static_cast<double>(w), static_cast<double>(h));
        else
            engine::log("web: size=%s is not WxH; the canvas fills the page", size.c_str());
    }
    theHost = std::make_unique<web::WebHost>(std::move(options));
    if (!theHost->start())
        return 1;
    // 0 frames a second: the browser's animation frames set the pace (the display's rate).
    emscripten_set_main_loop([] { theHost->frame(); }, 0, 0);
    return 0;
}
