#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace Engine {

// A sound held in memory: interleaved float samples in [-1, 1], one or two channels. Clips are
// immutable and shared; a device may cache its own copy of the samples for as long as
// weak_from_this() says the clip is alive.
class AudioClip final : public std::enable_shared_from_this<AudioClip> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr int MAX_CHANNELS = 2;

    // None (and an error in the log) for a rate of 0, a channel count other than 1 or 2, or a
    // sample count that is not a whole number of frames. Samples outside [-1, 1] are clamped and
    // NaNs become silence, so every consumer can trust the range.
    static std::shared_ptr<AudioClip> Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples);

    AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    std::size_t Frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    // Interleaved: frame i of a stereo clip is samples[2 i] (left) and samples[2 i + 1] (right).
    const std::vector<float>& Samples() const { return _samples; }
    // Seconds.
    double Length() const { return static_cast<double>(Frames()) / _sampleRate; }

private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::vector<float> _samples;
};

// Reads "<assets>/<path>.wav". A damaged file is logged with its name and what is wrong, and
// gives none.
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(Resources& resources, const std::string& path);
};

}  // namespace Engine
