#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <memory>

#include <glm/glm.hpp>

#include "main/ReplayFile.h"

namespace Glassfall {

struct RunnerOptions {
    bool headless = false;
    double dt = 1.0 / 60.0;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    glm::ivec2 screen{720, 1280};
    std::optional<long long> frames;
    std::filesystem::path scriptPath;
    bool trace = false;
    std::string scene;
    // Render real frames offscreen and write NAME.png here at each script `screenshot NAME`.
    std::filesystem::path screenshotDir;
    // The pictures show the 3D scene alone, without the UI on top (the page's icons).
    bool screenshotSceneOnly = false;
    // The most pixels a window's 3D scene is drawn at before it is scaled up under the UI (0: the
    // screen's full size always); -1: the renderer's own budget, the default window's pixels.
    int scenePixels = -1;
    // Play every stage with the solver's plans (found before the run starts).
    bool autoplay = false;
    // Teach the first play of stage 1 with the lesson, as a window without a script does.
    bool lesson = false;
    // Never show it (a window that a test drives by clicks, say).
    bool noLesson = false;
    // Write what is needed to play this run again here when it ends.
    std::filesystem::path recordPath;
    // Play this recorded run again (its options replace seed, dt, screen, scene and the data).
    std::filesystem::path replayPath;
    // The daily board's date (YYYY-MM-DD, checked); empty: today in UTC. A headless run makes
    // a daily board only when this is given, and waits for it (so its frames do not depend on
    // the proof's speed); the window always makes one, beside the frames.
    std::string dailyDate;
    // The daily board from this file (what `glassfall daily` printed) instead of a proof made
    // for the run; every build reads it the same way.
    std::filesystem::path dailyBoardPath;
    // The loaded --replay file; set by the command line before a runner starts.
    std::shared_ptr<const ReplayRecord> replay;
};

// "WxH" with sides from 16 to 16384 pixels.
bool ParseScreen(const std::string& text, glm::ivec2& size);

enum class ParseOutcome { Run, Help, Error };

// Reads the command line. On Help, `message` holds the help text; on Error, the complaint.
ParseOutcome ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                                std::string& message);

}  // namespace Glassfall
