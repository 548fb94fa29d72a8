#pragma once

#include <cstdint>
#include <vector>

// The game's other sounds, made from the same pieces as the shot (noise, filters, sines and
// envelopes). Each is mono at SAMPLE_RATE, short, and ends on silence.
namespace Synth {

constexpr float GAME_SOUND_PEAK_DBFS = -3.0f;
constexpr std::uint64_t GAME_SOUND_SEED = 0x5E100;

// A sine at a fixed pitch with a little of its octave, for chimes.
std::vector<float> Bell(int frames, float hz);
// samples += other * gain, starting `offsetSeconds` into samples.
void MixAt(std::vector<float>& samples, const std::vector<float>& other, float gain,
           float offsetSeconds);
// A one-pole high-pass: the complement of LowPass.
void HighPass(std::vector<float>& samples, float cutoffHz);

// Glass breaking: bright noise bursts and high ringing shards over a short crunch.
std::vector<float> SynthesizeGlassBreak();
// A body hitting the water: a low noisy plop that opens up and trails off in droplets.
std::vector<float> SynthesizeSplash();
// A short rising chime of three notes.
std::vector<float> SynthesizeWinCue();
// A short falling pair of low notes.
std::vector<float> SynthesizeLoseCue();
// A soft tap for buttons.
std::vector<float> SynthesizeButtonTap();
// A dull click: the tap that did not shoot.
std::vector<float> SynthesizeRefusedClick();
// The magazine coming out: a low metallic clack.
std::vector<float> SynthesizeReload();
// The magazine going home: two bright clicks.
std::vector<float> SynthesizeRefill();

}  // namespace Synth
