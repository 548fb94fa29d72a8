#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AudioClip;

// A clip, or why there is none.
struct WavReadResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;
};

// Reads RIFF/WAVE bytes: PCM 8-bit unsigned, 16, 24 and 32-bit signed, and 32-bit IEEE float
// (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo. Unknown chunks (LIST, cue, fact...) are
// skipped. Damaged or unsupported input gives an error text, never an exception: game files come
// from outside and a bad one must not take the game down.
class WavReader {
public:
    static WavReadResult Read(std::string_view bytes, std::string name);
};

}  // namespace Engine
