/*
 * Gathers the characters written to the stream into a pending line and passes it to the page's
 * script at each newline; empty lines are dropped. Single characters and whole strings both go
 * through Put, so they share that line.
 */
#include "web/PageTraceStream.h"

#include <emscripten/emscripten.h>

namespace Web {

namespace {
// The page's start-up script (web/js/page.js) keeps the parsed events.
EM_JS(void, TraceLineToPage, (const char* json), { Module.glassfall.trace(UTF8ToString(json)); });
}  // namespace

void PageTraceStream::LineBuffer::Put(char character) {
    if (character != '\n') {
        _line.push_back(character);
        return;
    }
    if (!_line.empty()) {
        TraceLineToPage(_line.c_str());
    }
    _line.clear();
}

PageTraceStream::LineBuffer::int_type PageTraceStream::LineBuffer::overflow(int_type character) {
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        Put(traits_type::to_char_type(character));
    }
    // not_eof keeps the return value from reading as a failure, even when eof was passed in.
    return traits_type::not_eof(character);
}

std::streamsize PageTraceStream::LineBuffer::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) {
        Put(text[i]);
    }
    return count;
}

}  // namespace Web
