/*
 * Builds a gunshot as float samples by layering two noise bursts and a falling sine, then shaping
 * the sum into one clip. The generators return new buffers, while the filter, envelope, mixing and
 * finishing steps rewrite a buffer in place, so the order of calls decides the sound. No state
 * outlives a call, and the noise depends only on its seed.
 */
#include "GunShotSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"

namespace Synth {

namespace {
constexpr float TWO_PI = 6.28318530717958647692f;
}

// Rounds to the nearest frame instead of truncating: 0.3 s at 44100 Hz gives 13230.
int FrameCount(float seconds) {
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

std::vector<float> WhiteNoise(int frames, std::uint64_t seed) {
    Engine::Random random(seed);
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (float& sample : samples) {
        sample = random.Value() * 2.0f - 1.0f;
    }
    return samples;
}

void LowPass(std::vector<float>& samples, float cutoffHz) {
    // For a positive cutoff alpha lies between 0 and 1, so the state moves toward each sample
    // without overshooting; 1800 Hz gives about 0.23.
    const float alpha = 1.0f - std::exp(-TWO_PI * cutoffHz / SAMPLE_RATE);
    float state = 0.0f;
    for (float& sample : samples) {
        state += alpha * (sample - state);
        sample = state;
    }
}

void ApplyEnvelope(std::vector<float>& samples, float attackSeconds, float decaySeconds) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        // A zero attack skips the division and starts at full gain, but decaySeconds must be
        // positive.
        const float gain =
            t < attackSeconds ? t / attackSeconds : std::exp(-(t - attackSeconds) / decaySeconds);
        samples[i] *= gain;
    }
}

std::vector<float> PitchDropSine(int frames, float startHz, float endHz, float sweepSeconds) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    float phase = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        // After one sweepSeconds about 37% of the gap remains: 150 to 45 Hz has reached roughly 84
        // Hz.
        const float hz = endHz + (startHz - endHz) * std::exp(-t / sweepSeconds);
        samples[i] = std::sin(phase);
        // A running phase, so the falling pitch glides instead of jumping.
        phase = std::fmod(phase + TWO_PI * hz / SAMPLE_RATE, TWO_PI);
    }
    return samples;
}

void MixInto(std::vector<float>& samples, const std::vector<float>& other, float gain) {
    const std::size_t count = std::min(samples.size(), other.size());
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] += other[i] * gain;
    }
}

void Saturate(std::vector<float>& samples, float drive) {
    // Dividing by this maps an input of 1 back to 1; drive must not be zero, or the division is
    // 0/0.
    const float norm = std::tanh(drive);
    for (float& sample : samples) {
        sample = std::tanh(sample * drive) / norm;
    }
}

void NormalizePeak(std::vector<float>& samples, float peakDbfs) {
    float peak = 0.0f;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    // Silent or empty input has no peak to divide by, so it stays unchanged.
    if (peak <= 0.0f) {
        return;
    }
    const float scale = std::pow(10.0f, peakDbfs / 20.0f) / peak;
    for (float& sample : samples) {
        sample *= scale;
    }
}

void FadeTail(std::vector<float>& samples, float seconds) {
    const std::size_t fade =
        std::min(samples.size(), static_cast<std::size_t>(FrameCount(seconds)));
    const std::size_t start = samples.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        // Using i + 1 makes the last sample exactly zero.
        samples[start + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
    }
}

std::vector<float> SynthesizeGunShot() {
    const int frames = FrameCount(GUN_SHOT_SECONDS);

    // The crack: bright, very short.
    std::vector<float> crack = WhiteNoise(frames, GUN_SHOT_SEED);
    ApplyEnvelope(crack, 0.0005f, 0.012f);

    // The body: darker noise that rings a little longer.
    std::vector<float> body = WhiteNoise(frames, GUN_SHOT_SEED + 1);
    LowPass(body, 1800.0f);
    ApplyEnvelope(body, 0.001f, 0.045f);

    // The thump under it, felt more than heard.
    std::vector<float> thump = PitchDropSine(frames, 150.0f, 45.0f, 0.04f);
    ApplyEnvelope(thump, 0.002f, 0.06f);

    std::vector<float> shot(static_cast<std::size_t>(frames), 0.0f);
    MixInto(shot, crack, 0.55f);
    MixInto(shot, body, 1.6f);
    MixInto(shot, thump, 0.9f);
    // The layer gains add up to 3.05, so the sum can pass full scale. Saturation changes the
    // level, so normalizing follows it, and the fade comes last because it can only lower samples.
    Saturate(shot, 1.8f);
    NormalizePeak(shot, GUN_SHOT_PEAK_DBFS);
    FadeTail(shot, 0.02f);
    return shot;
}

}  // namespace Synth
