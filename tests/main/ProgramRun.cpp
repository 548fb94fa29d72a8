/*
 * Runs the built binary through the shell with stdout and stderr sent to two files in the given
 * folder, then returns both whole, so a caller can compare the raw trace or parse it.
 */
#include "main/ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Testing {

namespace {
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

std::vector<nlohmann::ordered_json> ProgramOutput::Events() const {
    std::vector<nlohmann::ordered_json> events;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        events.push_back(nlohmann::ordered_json::parse(line));
    }
    return events;
}

ProgramOutput RunProgram(const std::string& arguments, const std::string& folder) {
    const std::string outPath = folder + "/stdout.txt";
    const std::string errPath = folder + "/stderr.txt";
    const std::string command =
        std::string(GLASSFALL_BINARY) + " " + arguments + " >" + outPath + " 2>" + errPath;
    const int raw = std::system(command.c_str());
    ProgramOutput output;
    // WEXITSTATUS has meaning only after a normal exit; other endings become -1, outside the range
    // 0 to 255.
    output.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    output.out = ReadWhole(outPath);
    output.err = ReadWhole(errPath);
    return output;
}

}  // namespace Testing
