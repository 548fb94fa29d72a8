#include "web/PageTraceOut.h"

#include <emscripten/emscripten.h>

#include <string>

namespace Web {

namespace {
// The page's start-up script (web/js/page.js) keeps the parsed events.
EM_JS(void, TraceLineToPage, (const char* json), { Module.glassfall.trace(UTF8ToString(json)); });
}  // namespace

void PageTraceOut::WriteLine(std::string_view line) {
    if (!line.empty()) {
        TraceLineToPage(std::string(line).c_str());
    }
}

}  // namespace Web
