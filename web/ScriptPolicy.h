// Who may drive the page with a script in its address. A script is a test tool: one in a link to a
// deployed page could tap through purchases on the visitor's own record and send that record back.
// So a scripted page plays on the visitor's stored record, and sends its screenshots and dumps to
// the server, only when the page was served from the loopback address or built for tests
// (VARNETIDE_WEB_TRUST_SCRIPTS); anywhere else it plays on a fresh record of its own that never
// reaches localStorage, and sends nothing. Asked by main() and, before the record is put back, by
// the page's loader (web/pre.js).
#pragma once

namespace web {

class ScriptPolicy {
public:
    // The address carries a script (its "script" parameter is not empty).
    static bool pageIsScripted();
    // The page was served from 127.0.0.0/8, localhost or [::1], or this build trusts every address.
    static bool scriptsAreTrusted();
    // The page plays on the record stored in the browser (and keeps its saves there).
    static bool usesStoredRecord() { return !pageIsScripted() || scriptsAreTrusted(); }
    // A scripted page sends what its script takes back to the server.
    static bool sendsResults() { return pageIsScripted() && scriptsAreTrusted(); }
};

} // namespace web

extern "C" {
// 1 when the loader should put the stored record back (ScriptPolicy::usesStoredRecord), else 0.
int varnetide_page_uses_stored_record();
}
