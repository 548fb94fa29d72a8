#pragma once

#include <string_view>

namespace Glassfall {

// Where a run's trace lines go, one JSON object a line: standard output for the runners, the
// test page in the browser. The run loop writes through this rather than a standard stream, so
// that the page carries none of the streams' code.
class TraceOut {
public:
    virtual ~TraceOut() = default;
    // One whole line, given without its newline.
    virtual void WriteLine(std::string_view line) = 0;
    // Hands on what is buffered, for a watcher that reads the trace live.
    virtual void Flush() {}
};

}  // namespace Glassfall
