/*
 * Owns a temporary folder for a replay's saved files: made on construction, filled on request,
 * deleted with the object.
 */
#include "main/ReplayDataDir.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace Glassfall {

ReplayDataDir::ReplayDataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "glassfall-replay-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so pattern then holds the real path. On failure
    // _path stays empty, which Fill reports.
    if (::mkdtemp(pattern.data()) != nullptr) {
        _path = pattern;
    }
}

ReplayDataDir::~ReplayDataDir() {
    if (!_path.empty()) {
        std::error_code ignored;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::filesystem::remove_all(_path, ignored);
    }
}

bool ReplayDataDir::Fill(const std::map<std::string, std::string>& files, std::string& error) {
    if (_path.empty()) {
        error = "no scratch folder for its saved data could be made";
        return false;
    }
    for (const auto& [name, bytes] : files) {
        // Names come from the replay file; a slash or ".." could lead outside the folder.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            error = "it names a saved file '" + name + "' that is not a plain file name";
            return false;
        }
        std::ofstream out(_path / name, std::ios::binary);
        out << bytes;
        if (!out) {
            error = "its saved file '" + name + "' cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace Glassfall
