/*
 * Builds clips from float samples and loads them from .wav files. Load finds the file, reads its
 * bytes and hands them to WavReader, which decodes them and comes back through Create, so clips
 * from disk pass the same checks as clips built in memory. A step that fails gives a null pointer.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/audio/WavReader.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples) {
    if (sampleRate <= 0) {
        LogError("Audio clip '{}' has a sample rate of {}", name, sampleRate);
        return nullptr;
    }
    if (channels < 1 || channels > MAX_CHANNELS) {
        LogError("Audio clip '{}' has {} channels; only mono and stereo are supported", name,
                 channels);
        return nullptr;
    }
    // The modulo relies on the channel check above having ruled out zero. Five samples in stereo
    // leave a remainder of 1 and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        LogError("Audio clip '{}' has {} samples, not a whole number of {}-channel frames", name,
                 samples.size(), channels);
        return nullptr;
    }
    // NaN is tested first because clamp only compares, and a NaN would come through it unchanged.
    for (float& sample : samples) {
        sample = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
    }
    // make_shared needs a public constructor; the private Token keeps code outside the class from
    // calling it and skipping the checks above.
    return std::make_shared<AudioClip>(Token{}, std::move(name), sampleRate, channels,
                                       std::move(samples));
}

AudioClip::AudioClip(Token, std::string name, int sampleRate, int channels,
                     std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _channels(channels),
      _samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(Resources& resources,
                                                        const std::string& path) {
    const auto file = resources.Locate(path, {".wav"});
    if (!file) {
        return nullptr;
    }
    const auto bytes = FileUtil::ReadFile(*file);
    if (!bytes) {
        LogError("Cannot read audio clip '{}'", file->string());
        return nullptr;
    }
    // Named like the file, as a sound designer would call it ("SE001", not "Common/SE/SE001").
    WavReadResult result = WavReader::Read(*bytes, std::filesystem::path(path).filename().string());
    if (!result.clip) {
        LogError("Audio clip '{}' is damaged: {}", file->string(), result.error);
        return nullptr;
    }
    return std::move(result.clip);
}

}  // namespace Engine
