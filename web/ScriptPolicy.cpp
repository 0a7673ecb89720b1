#include "ScriptPolicy.h"

#include <emscripten.h>

namespace web {
namespace {

// clang-format off
EM_JS(int, addressHasScript, (), {
    return (new URLSearchParams(window.location.search).get("script") || "") !== "" ? 1 : 0;
});
// The host part of the address the page was loaded from is a loopback one.
EM_JS(int, servedFromLoopback, (), {
    const host = window.location.hostname;
    const parts = host.split(".");
    const inLoopbackNet = parts.length === 4 && parts[0] === "127" &&
                          parts.every(function(p) { return p !== "" && String(Number(p)) === p && Number(p) <= 255; });
    return host === "localhost" || host === "[::1]" || host === "::1" || inLoopbackNet ? 1 : 0;
});
// clang-format on

} // namespace

bool ScriptPolicy::pageIsScripted() {
    return addressHasScript() != 0;
}

bool ScriptPolicy::scriptsAreTrusted() {
#ifdef VARNETIDE_WEB_TRUST_SCRIPTS
    return true;
#else
    return servedFromLoopback() != 0;
#endif
}

} // namespace web

// Called from the page's loader before the runtime starts: it only reads the page's address.
extern "C" EMSCRIPTEN_KEEPALIVE int varnetide_page_uses_stored_record() {
    return web::ScriptPolicy::usesStoredRecord() ? 1 : 0;
}
