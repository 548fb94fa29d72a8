// Feeds arbitrary bytes to the WAV reader, which promises an error text for damaged input, never
// an exception or a crash; a clip it makes keeps the clip's promises (one or two channels, a rate,
// samples in [-1, 1]).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuietRuntime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseQuietRuntime();
    const Engine::WavReadResult result = Engine::WavReader::Read(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wav");
    if (result.clip == nullptr) {
        if (result.error.empty()) {
            __builtin_trap();  // no clip and no reason
        }
        return 0;
    }
    const Engine::AudioClip& clip = *result.clip;
    if (clip.Channels() < 1 || clip.Channels() > Engine::AudioClip::MAX_CHANNELS ||
        clip.SampleRate() < 1 ||
        clip.Samples().size() % static_cast<std::size_t>(clip.Channels()) != 0) {
        __builtin_trap();
    }
    for (const float sample : clip.Samples()) {
        if (!(sample >= -1.0f && sample <= 1.0f)) {
            __builtin_trap();
        }
    }
    return 0;
}
