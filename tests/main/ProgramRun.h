#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Testing {

// The real program run through the shell: its exit status, what it wrote on stdout and on
// stderr.
struct ProgramOutput {
    int status = -1;
    std::string out;
    std::string err;

    // stdout as JSON lines (the trace); throws on a line that is not JSON.
    std::vector<nlohmann::ordered_json> Events() const;
};

// Runs `glassfall ARGUMENTS` (the arguments as the shell reads them) in `folder`.
ProgramOutput RunProgram(const std::string& arguments, const std::string& folder);

}  // namespace Testing
