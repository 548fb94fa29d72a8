#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace Glassfall {

// The data folder a replay starts from: a fresh one under the system's temporary folder,
// holding the recorded files, removed again when this goes.
class ReplayDataDir {
public:
    ReplayDataDir();
    ~ReplayDataDir();
    ReplayDataDir(const ReplayDataDir&) = delete;
    ReplayDataDir& operator=(const ReplayDataDir&) = delete;

    // Writes each file by name; false with the reason for a name that is not a plain file name
    // (it comes from a file) or a file that cannot be written.
    bool Fill(const std::map<std::string, std::string>& files, std::string& error);
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace Glassfall
