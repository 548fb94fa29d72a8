/*
 * Builds one shell command line, runs it, and collects its stdout through a pipe and its stderr
 * through a file that is read after the program has ended.
 */
#include "main/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>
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

ProgramOutput RunProgram(const std::string& arguments, const std::string& folder,
                         const RunOptions& options) {
    const std::string errPath = options.keepStderr ? folder + "/stderr.txt" : "/dev/null";
    std::string command;
    if (!options.setUp.empty()) {
        // The set-up shares the shell with the program, so a limit it sets carries over. With
        // set-up "ulimit -f 0" and environment "A=1" the line becomes "ulimit -f 0; A=1 program
        // arguments 2>/dev/null" when stderr is dropped.
        command += options.setUp + "; ";
    }
    if (!options.environment.empty()) {
        command += options.environment + " ";
    }
    command += options.program.empty() ? std::string(GLASSFALL_BINARY) : options.program;
    command += " " + arguments + " 2>" + errPath;
    // stdout through a pipe, so that a file-size limit of the set-up leaves the trace alone.
    ProgramOutput output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t read = 0;
    // Reads to the end before pclose, since a program facing a full pipe would wait.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.out.append(buffer, read);
    }
    const int raw = ::pclose(pipe);
    // An exit code of 3 gives 3; a shell ended by a signal gives -1.
    output.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (options.keepStderr) {
        output.err = ReadWhole(errPath);
    }
    return output;
}

}  // namespace Testing
