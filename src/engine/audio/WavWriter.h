#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class AudioClip;

// Writes clips as 16-bit PCM RIFF/WAVE, the one format every player and tool reads; used by the
// build tools that synthesise the game's sounds, and by tests.
class WavWriter {
public:
    static std::string Write(const AudioClip& clip);
    // Replaces the file atomically, readable by everyone (mode 0644); false when it cannot be
    // written.
    static bool WriteFile(const std::filesystem::path& path, const AudioClip& clip);
};

}  // namespace Engine
