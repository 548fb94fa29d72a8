/*
 * Builds the game's sound effects, all but the gun shot, from noise, sine tones and bells. Each
 * recipe starts from a silent buffer that sets the sound's length, shapes its layers with
 * envelopes, mixes them in at their own gains and start times, and hands the sum to Finish for the
 * common level and fade. Noise takes fixed seeds, a different offset for each layer, so a sound
 * comes out the same on every run while its layers differ.
 */
#include "GameSoundsSynth.h"

#include <algorithm>
#include <cmath>

#include "GunShotSynth.h"

namespace Synth {

namespace {

constexpr float TWO_PI = 6.28318530717958647692f;

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(FrameCount(seconds)), 0.0f);
}

// Every finished sound goes through the same last steps, so they sit at one loudness.
std::vector<float> Finish(std::vector<float> samples) {
    // The final peak is set here, so the gains in the recipes only balance the layers of one sound
    // against each other.
    NormalizePeak(samples, GAME_SOUND_PEAK_DBFS);
    FadeTail(samples, 0.02f);
    return samples;
}

// A click: a few milliseconds of filtered noise.
std::vector<float> Click(float seconds, float cutoffHz, float decaySeconds, std::uint64_t seed) {
    std::vector<float> click = WhiteNoise(FrameCount(seconds), seed);
    LowPass(click, cutoffHz);
    ApplyEnvelope(click, 0.0005f, decaySeconds);
    return click;
}

}  // namespace

// A sine with a quieter octave above it and no decay, so the recipes here put an envelope on it
// before mixing. The sum can pass 1: at 60 degrees of phase it is 0.87 + 0.26 = 1.13.
std::vector<float> Bell(int frames, float hz) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        samples[i] = std::sin(TWO_PI * hz * t) + 0.3f * std::sin(TWO_PI * hz * 2.0f * t);
    }
    return samples;
}

// Adds in place and never lengthens `samples`: whatever runs past the end is dropped, and a
// negative offset counts as 0. The glass break's last shard starts at 0.26 s and lasts 0.3 s, so
// its final 0.01 s falls outside the 0.55 s buffer.
void MixAt(std::vector<float>& samples, const std::vector<float>& other, float gain,
           float offsetSeconds) {
    const auto offset = static_cast<std::size_t>(std::max(FrameCount(offsetSeconds), 0));
    for (std::size_t i = 0; i < other.size() && offset + i < samples.size(); ++i) {
        samples[offset + i] += other[i] * gain;
    }
}

// Subtracts a low-passed copy, which leaves what lies above the cutoff. The copy is needed because
// LowPass overwrites its input.
void HighPass(std::vector<float>& samples, float cutoffHz) {
    std::vector<float> low = samples;
    LowPass(low, cutoffHz);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] -= low[i];
    }
}

std::vector<float> SynthesizeGlassBreak() {
    const float seconds = 0.55f;
    std::vector<float> out = Silence(seconds);
    // The crunch of the pane giving way.
    std::vector<float> crunch = WhiteNoise(FrameCount(seconds), GAME_SOUND_SEED);
    HighPass(crunch, 2500.0f);
    ApplyEnvelope(crunch, 0.001f, 0.05f);
    MixInto(out, crunch, 1.0f);
    // Shards: short high rings at scattered moments, each its own pitch.
    const float shards[][3] = {{0.00f, 3150.0f, 0.09f}, {0.03f, 4420.0f, 0.07f},
                               {0.07f, 2680.0f, 0.12f}, {0.12f, 5230.0f, 0.06f},
                               {0.18f, 3770.0f, 0.08f}, {0.26f, 4810.0f, 0.05f}};
    // Each row holds the start in seconds, the pitch in Hz and the decay in seconds.
    for (const auto& shard : shards) {
        std::vector<float> ring = Bell(FrameCount(0.3f), shard[1]);
        ApplyEnvelope(ring, 0.0005f, shard[2]);
        MixAt(out, ring, 0.35f, shard[0]);
    }
    // Small pieces landing after.
    for (int i = 0; i < 5; ++i) {
        // Five clicks from 0.20 s to 0.40 s, 0.05 s apart; each has its own seed, or they would be
        // the same click repeated.
        MixAt(out, Click(0.03f, 6000.0f, 0.006f, GAME_SOUND_SEED + 10 + static_cast<unsigned>(i)),
              0.5f, 0.2f + 0.05f * static_cast<float>(i));
    }
    return Finish(std::move(out));
}

std::vector<float> SynthesizeSplash() {
    const float seconds = 0.7f;
    std::vector<float> out = Silence(seconds);
    // The plop: a low thud whose pitch drops as the body goes under.
    std::vector<float> plop = PitchDropSine(FrameCount(seconds), 260.0f, 90.0f, 0.05f);
    ApplyEnvelope(plop, 0.003f, 0.06f);
    MixInto(out, plop, 0.8f);
    // The wash: noise that swells a moment after the hit and drains away.
    std::vector<float> wash = WhiteNoise(FrameCount(seconds), GAME_SOUND_SEED + 20);
    LowPass(wash, 1400.0f);
    ApplyEnvelope(wash, 0.04f, 0.16f);
    MixInto(out, wash, 1.3f);
    // Droplets falling back.
    const float drops[][2] = {{0.16f, 1300.0f}, {0.24f, 1700.0f}, {0.31f, 1100.0f}};
    for (const auto& drop : drops) {
        // Each drop starts 1.4 times above its listed pitch and glides down to it: the first goes
        // from 1820 Hz to 1300 Hz.
        std::vector<float> ring = PitchDropSine(FrameCount(0.08f), drop[1] * 1.4f, drop[1], 0.01f);
        ApplyEnvelope(ring, 0.001f, 0.015f);
        MixAt(out, ring, 0.25f, drop[0]);
    }
    return Finish(std::move(out));
}

std::vector<float> SynthesizeWinCue() {
    const float seconds = 0.9f;
    std::vector<float> out = Silence(seconds);
    // C, E, G going up, the last one left to ring.
    const float notes[][3] = {
        {0.0f, 523.25f, 0.12f}, {0.12f, 659.25f, 0.12f}, {0.24f, 783.99f, 0.3f}};
    for (const auto& note : notes) {
        // Bells last 0.65 s but start 0.12 s apart, so the notes overlap. The last one ends at
        // 0.24 + 0.65 = 0.89 s, just inside the 0.9 s buffer.
        std::vector<float> bell = Bell(FrameCount(0.65f), note[1]);
        ApplyEnvelope(bell, 0.004f, note[2]);
        MixAt(out, bell, 1.0f, note[0]);
    }
    return Finish(std::move(out));
}

std::vector<float> SynthesizeLoseCue() {
    const float seconds = 0.9f;
    std::vector<float> out = Silence(seconds);
    // A tone falling a fifth and sagging at the end.
    std::vector<float> first = PitchDropSine(FrameCount(0.3f), 330.0f, 311.0f, 0.2f);
    ApplyEnvelope(first, 0.01f, 0.15f);
    MixAt(out, first, 1.0f, 0.0f);
    std::vector<float> second = PitchDropSine(FrameCount(0.6f), 220.0f, 180.0f, 0.4f);
    ApplyEnvelope(second, 0.01f, 0.25f);
    // Starts 0.08 s before the first tone's buffer ends, so the two blend without a gap.
    MixAt(out, second, 1.0f, 0.22f);
    // Filtering the finished mix softens both tones alike.
    LowPass(out, 2500.0f);
    return Finish(std::move(out));
}

std::vector<float> SynthesizeButtonTap() {
    std::vector<float> out = Silence(0.12f);
    std::vector<float> tone = PitchDropSine(FrameCount(0.12f), 1100.0f, 800.0f, 0.02f);
    ApplyEnvelope(tone, 0.001f, 0.02f);
    MixInto(out, tone, 0.8f);
    MixInto(out, Click(0.12f, 4000.0f, 0.003f, GAME_SOUND_SEED + 30), 0.4f);
    return Finish(std::move(out));
}

// Its click has the lowest cutoff of all the clicks here, 700 Hz against 1500 Hz or more.
std::vector<float> SynthesizeRefusedClick() {
    std::vector<float> out = Silence(0.15f);
    // Low and muffled, so it never sounds like a shot.
    MixInto(out, Click(0.15f, 700.0f, 0.012f, GAME_SOUND_SEED + 40), 1.0f);
    std::vector<float> knock = PitchDropSine(FrameCount(0.15f), 180.0f, 120.0f, 0.02f);
    ApplyEnvelope(knock, 0.001f, 0.025f);
    MixInto(out, knock, 0.7f);
    return Finish(std::move(out));
}

// Two clicks 0.09 s apart, the second duller and quieter, with a faint ring under the first.
std::vector<float> SynthesizeReload() {
    std::vector<float> out = Silence(0.3f);
    MixAt(out, Click(0.1f, 2500.0f, 0.01f, GAME_SOUND_SEED + 50), 1.0f, 0.0f);
    std::vector<float> ring = Bell(FrameCount(0.2f), 620.0f);
    ApplyEnvelope(ring, 0.001f, 0.04f);
    MixAt(out, ring, 0.3f, 0.0f);
    MixAt(out, Click(0.1f, 1500.0f, 0.015f, GAME_SOUND_SEED + 51), 0.7f, 0.09f);
    return Finish(std::move(out));
}

// Here the second click is the brighter and louder one, and the ring starts with it at 0.07 s,
// ending at 0.27 s within the 0.3 s buffer.
std::vector<float> SynthesizeRefill() {
    std::vector<float> out = Silence(0.3f);
    MixAt(out, Click(0.08f, 5000.0f, 0.006f, GAME_SOUND_SEED + 60), 0.8f, 0.0f);
    MixAt(out, Click(0.08f, 6500.0f, 0.008f, GAME_SOUND_SEED + 61), 1.0f, 0.07f);
    std::vector<float> ring = Bell(FrameCount(0.2f), 1480.0f);
    ApplyEnvelope(ring, 0.001f, 0.05f);
    MixAt(out, ring, 0.25f, 0.07f);
    return Finish(std::move(out));
}

}  // namespace Synth
