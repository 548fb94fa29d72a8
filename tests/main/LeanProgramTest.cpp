#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

namespace {

// The shared libraries the dynamic loader maps for the program, as ldd lists them: with
// LD_TRACE_LOADED_OBJECTS set the loader prints them and exits before main.
std::string LoadedLibraries(const std::string& program) {
    const Testing::TempDir logs;
    Testing::RunOptions options;
    options.environment = "LD_TRACE_LOADED_OBJECTS=1";
    options.program = program;
    const Testing::ProgramOutput output = Testing::RunProgram("", logs.Path().string(), options);
    return output.out + output.err;
}

}  // namespace

TEST(LeanProgramTest, TheHeadlessProgramLoadsNoDesktopLibrary) {
    const std::string libraries = LoadedLibraries(GLASSFALL_BINARY);
    ASSERT_NE(libraries.find("libstdc++"), std::string::npos) << libraries;
    for (const char* desktop : {"libSDL2", "libopenal", "libX11", "libwayland", "libpulse", "libGL",
                                "libEGL", "libasound"}) {
        EXPECT_EQ(libraries.find(desktop), std::string::npos) << desktop << " in\n" << libraries;
    }
    // The window program it hands windows to sits beside it, and it is the one with SDL.
    const std::filesystem::path window =
        std::filesystem::path(GLASSFALL_BINARY).parent_path() / "glassfall-window";
    ASSERT_TRUE(std::filesystem::exists(window)) << window;
    EXPECT_NE(LoadedLibraries(window.string()).find("libSDL2"), std::string::npos);
}
