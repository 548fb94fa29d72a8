#pragma once

#include <cstdint>
#include <vector>

// The gun's shot, synthesized: a sharp noise crack over a noisy body and a low thump with a
// falling pitch, all with a fast attack and an exponential decay. Every piece is a small function
// of its own so each can be tuned by ear without touching the others.
namespace Synth {

constexpr int SAMPLE_RATE = 44100;
constexpr float GUN_SHOT_SECONDS = 0.3f;
constexpr float GUN_SHOT_PEAK_DBFS = -1.0f;
// A fixed seed: the build writes the same file on every machine and every run.
constexpr std::uint64_t GUN_SHOT_SEED = 0x5E001;

int FrameCount(float seconds);
// Uniform white noise in [-1, 1].
std::vector<float> WhiteNoise(int frames, std::uint64_t seed);
// A one-pole low-pass: keeps the body of the noise and drops its hiss.
void LowPass(std::vector<float>& samples, float cutoffHz);
// A linear rise over `attackSeconds`, then exp(-t / decaySeconds) from the top.
void ApplyEnvelope(std::vector<float>& samples, float attackSeconds, float decaySeconds);
// A sine whose pitch falls exponentially from startHz toward endHz over sweepSeconds.
std::vector<float> PitchDropSine(int frames, float startHz, float endHz, float sweepSeconds);
// samples += other * gain, over the shorter of the two.
void MixInto(std::vector<float>& samples, const std::vector<float>& other, float gain);
// A gentle tanh saturation that rounds the peaks and adds punch.
void Saturate(std::vector<float>& samples, float drive);
// Scales so the largest magnitude is `peakDbfs` below full scale.
void NormalizePeak(std::vector<float>& samples, float peakDbfs);
// Ramps the last `seconds` to silence so the clip never ends on a click.
void FadeTail(std::vector<float>& samples, float seconds);

// The finished shot: mono, SAMPLE_RATE, GUN_SHOT_SECONDS long, peak at GUN_SHOT_PEAK_DBFS.
std::vector<float> SynthesizeGunShot();

}  // namespace Synth
