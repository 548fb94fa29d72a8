#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Input.h"

namespace Glassfall {

// The program and replay format a file was made by; a file from any other is refused, because
// a different game would play its inputs differently. 2: a long frame plays as sub-steps of at
// most 1/60 s, and the won stage is saved at the win.
inline constexpr int REPLAY_FORMAT_VERSION = 2;
std::string ReplayVersionStamp();

// A replay file larger than this is refused before it is read; a recording of hours of play
// with taps all the way is a few megabytes.
inline constexpr std::uintmax_t MAX_REPLAY_FILE_BYTES = std::uintmax_t{64} << 20;
// A replay that asks for more frames than this (about 46 hours at 1/60 s) is refused.
inline constexpr long long MAX_REPLAY_FRAMES = 10'000'000;

// Everything a run needs to be played again exactly: the options that change it, the saved data
// it started from, every platform event with the loop turn it arrived in, and each turn's step.
struct ReplayRecord {
    struct Event {
        long long frame = 0;  // the loop turn (1 = the first) whose poll delivered it
        bool isPause = false;
        bool paused = false;  // pause events: going to the background (true) or back
        Engine::InputEvent input;
    };
    // `count` turns in a row that each stepped `seconds`.
    struct StepRun {
        long long count = 0;
        double seconds = 0.0;
    };

    std::string version;
    std::optional<std::uint64_t> seed;
    double dt = 1.0 / 60.0;
    glm::ivec2 screen{720, 1280};
    std::string scene;
    // The run offered the first-play lesson (a window or a run with --lesson).
    bool lesson = false;
    // The player's settings as the run read them at start (for people reading the file; the
    // saved files below are what the replay starts from).
    std::optional<int> stageId;
    std::optional<bool> isSoundOn;
    std::optional<bool> isVibrationOn;
    // The data folder's files at start, by name: their bytes.
    std::map<std::string, std::string> dataFiles;
    std::vector<Event> events;
    std::vector<StepRun> steps;
    int exitStatus = 0;

    long long FrameCount() const;
    // The step of loop turn `frame` (1-based); none past the end.
    std::optional<double> StepOf(long long frame) const;
    void AddStep(double seconds);

    // JSON lines: the header, one line per event, the steps, then a checksum of all before it.
    std::string Serialize() const;
    // Refuses a file of another version, a damaged or truncated one: none, with the reason.
    static std::optional<ReplayRecord> Parse(const std::string& text, std::string& error);
};

// FNV-1a, 64 bits.
std::uint64_t Fnv1a64(const std::string& bytes, std::uint64_t hash = 0xcbf29ce484222325ULL);

// Reads a replay file whole and parses it; none with the reason. Only a regular file of at most
// MAX_REPLAY_FILE_BYTES is read (a folder, a pipe or a device is refused at once).
std::optional<ReplayRecord> LoadReplayFile(const std::filesystem::path& path, std::string& error);
// Writes it through a temporary file renamed into place (FileUtil::WriteFileAtomic); false
// with the reason.
bool SaveReplayFile(const std::filesystem::path& path, const ReplayRecord& record,
                    std::string& error);

}  // namespace Glassfall
