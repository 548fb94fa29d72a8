// The lean program's way into a window: it carries no desktop libraries (SDL, OpenAL, the GL
// loader and what they pull in cost milliseconds of dynamic linking on every start, headless
// runs included), so a window or an offscreen render is handed to the full program beside it,
// which runs the same command line in this same process.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "main/DesktopRunner.h"
#include "main/ExitStatus.h"

namespace Glassfall {

namespace {

constexpr const char* WINDOW_PROGRAM = "glassfall-window";

// The command line as the kernel recorded it: every argument, unchanged.
std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : all) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return arguments;
}

}  // namespace

bool DesktopRunsInThisProcess() {
    return false;
}

int RunDesktop(const RunnerOptions&, const RunnerScript*, std::ostream& traceOut) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << "glassfall: cannot find the program's own folder: " << error.message() << '\n';
        return EXIT_FAILURE_RUN;
    }
    const std::filesystem::path window = self.parent_path() / WINDOW_PROGRAM;
    std::vector<std::string> arguments = OwnArguments();
    if (arguments.empty()) {
        std::cerr << "glassfall: cannot read the program's own command line\n";
        return EXIT_FAILURE_RUN;
    }
    arguments[0] = window.string();
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    traceOut.flush();
    std::cout.flush();
    std::cerr.flush();
    ::execv(window.c_str(), argv.data());
    const int cause = errno;
    std::cerr << "glassfall: cannot start the window program " << window.string() << ": "
              << std::strerror(cause) << " (headless runs need no window: --headless)\n";
    return EXIT_FAILURE_RUN;
}

}  // namespace Glassfall
