#pragma once

#include <filesystem>
#include <utility>

#include "engine/Runtime.h"

namespace Bench {

// Runtime options for a benchmark: a fixed seed and no log echo, with the data folder given
// (a shared scratch folder by default).
inline Engine::RuntimeOptions QuietOptions(
    std::filesystem::path dataPath = std::filesystem::temp_directory_path() / "glassfall-bench") {
    Engine::RuntimeOptions options;
    options.dataPath = std::move(dataPath);
    options.seed = 1;
    options.echoLogToStderr = false;
    return options;
}

}  // namespace Bench
