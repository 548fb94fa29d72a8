#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace Bench {

// The built assets: beside the benchmark, beside the program one folder up, or in the working
// folder.
inline std::optional<std::filesystem::path> FindAssets() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    for (const fs::path& candidate :
         {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
          fs::current_path() / "assets"}) {
        if (fs::exists(candidate / "Common/Data/StageData/StageData.csv")) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace Bench
