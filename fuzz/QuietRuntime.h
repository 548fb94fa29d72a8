#pragma once

// A headless runtime that lives for the whole fuzzing run with its log kept off stderr: readers
// log what they refuse, and a line per input would drown the fuzzer's own report. Its data folder
// is a temporary one, removed at exit.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Runtime.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace Fuzz {

class QuietRuntime {
public:
    QuietRuntime() : _folder(MakeFolder()), _runtime(_platform, Options(_folder)) {}
    ~QuietRuntime() {
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

private:
    static std::filesystem::path MakeFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glassfall-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }
    static Engine::RuntimeOptions Options(const std::filesystem::path& folder) {
        Engine::RuntimeOptions options;
        options.dataPath = folder / "data";
        options.assetsPath = folder / "assets";
        options.seed = 1;
        options.echoLogToStderr = false;
        return options;
    }

    std::filesystem::path _folder;
    Engine::HeadlessPlatform _platform;
    Engine::Runtime _runtime;
};

inline void UseQuietRuntime() {
    static QuietRuntime runtime;
}

}  // namespace Fuzz
