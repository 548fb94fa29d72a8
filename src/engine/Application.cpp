/*
 * Picks the default data folder from the environment and creates the chosen one, keeping a failure
 * as text so that start-up can go on.
 */
#include "engine/Application.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace Engine {

Application::Application(std::filesystem::path persistentDataPath)
    : _dataPath(std::move(persistentDataPath)) {
    std::error_code error;
    // With an error code this reports failure instead of throwing; a folder already there is no
    // error.
    std::filesystem::create_directories(_dataPath, error);
    if (error) {
        // Logged by the runtime, whose log its listeners (the trace) hear; none is there yet.
        _dataFolderProblem = fmt::format("Cannot create the data folder '{}': {}",
                                         _dataPath.string(), error.message());
    }
}

std::filesystem::path Application::DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Unset, empty or relative values, such as "data", fall through to HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "glassfall";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "glassfall";
    }
    // Absolute, but depends on the working directory at the call.
    return std::filesystem::current_path() / "glassfall-data";
}

}  // namespace Engine
