#pragma once

#include <string_view>

#include "main/TraceOut.h"

namespace Web {

// The trace lines of a run handed to the test page's window.glassfall.trace, one whole line at
// a time.
class PageTraceOut final : public Glassfall::TraceOut {
public:
    void WriteLine(std::string_view line) override;
};

}  // namespace Web
