#pragma once

#include <ostream>
#include <string_view>

#include "main/TraceOut.h"

namespace Glassfall {

// The lines on a standard stream (the runners' standard output), each ended by a newline.
class StreamTraceOut final : public TraceOut {
public:
    explicit StreamTraceOut(std::ostream& out) : _out(out) {}
    void WriteLine(std::string_view line) override { _out << line << '\n'; }
    void Flush() override { _out.flush(); }

private:
    std::ostream& _out;
};

}  // namespace Glassfall
