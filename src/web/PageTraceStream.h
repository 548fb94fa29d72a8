#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace Web {

// The trace lines of a run, as the runners write them (one JSON object a line), handed to the
// test page's window.glassfall.trace one whole line at a time.
class PageTraceStream final : public std::ostream {
public:
    PageTraceStream() : std::ostream(&_buffer) {}

private:
    class LineBuffer final : public std::streambuf {
    protected:
        int_type overflow(int_type character) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        void Put(char character);
        std::string _line;
    };
    LineBuffer _buffer;
};

}  // namespace Web
