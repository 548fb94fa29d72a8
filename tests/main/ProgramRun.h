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

// How the program is started, beyond its arguments.
struct RunOptions {
    // Variables set for the program alone, as the shell writes them ("NAME=value ...").
    std::string environment;
    // Shell commands run first in the program's own shell ("ulimit -f 0").
    std::string setUp;
    // Another program than glassfall (the window program, the save tool); empty: glassfall.
    std::string program;
    // False drops stderr: under a file-size limit the program could not write it to a file.
    bool keepStderr = true;
};

// Runs `glassfall ARGUMENTS` (the arguments as the shell reads them); stdout comes through a
// pipe, stderr through `folder`/stderr.txt.
ProgramOutput RunProgram(const std::string& arguments, const std::string& folder,
                         const RunOptions& options = {});

}  // namespace Testing
