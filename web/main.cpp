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
    options.startRun = parameter("start-run");
    const std::string autoplay = parameter("autoplay");
    options.autoplay = !autoplay.empty() && autoplay != "0";
    // "size=WxH" is applied by the page's loader (web/pre.js): the art set it fetches depends on it.
    theHost = std::make_unique<web::WebHost>(std::move(options));
    if (!theHost->start())
        return 1;
    // 0 frames a second: the browser's animation frames set the pace (the display's rate).
    emscripten_set_main_loop([] { theHost->frame(); }, 0, 0);
    return 0;
}
