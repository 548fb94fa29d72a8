#pragma once

#include <cstdint>
#include <vector>

// The game's two music tracks, synthesized like the effects: a calm one under the home view and a
// tenser one under play. Each is a whole number of bars that loops seamlessly: every note is
// mixed into the loop with its tail wrapped round to the start, so the last sample runs on into
// the first as if the track went on, and nothing is faded at either end.
namespace Synth {

// Music is soft and low; half the effects' rate keeps it small and quick to make in the page.
constexpr int MUSIC_SAMPLE_RATE = 22050;
constexpr float MUSIC_PEAK_DBFS = -3.0f;
constexpr std::uint64_t MUSIC_SEED = 0x5E200;

// One loop of a track: its beat and bar count, and the samples (mono, MUSIC_SAMPLE_RATE).
struct MusicLoop {
    int framesPerBeat = 0;
    int bars = 0;
    std::vector<float> samples;
};

// 75 beats a minute, eight bars of four: a slow pad through C, Am, F and G under a sparse bell
// arpeggio and a soft bass.
MusicLoop SynthesizeCalmLoop();
// 120 beats a minute, eight bars of four in D minor: a pulsing bass, a kick on the strong beats,
// ticking hats and a high ostinato over a low pad.
MusicLoop SynthesizeTenseLoop();

std::vector<float> SynthesizeCalmTrack();
std::vector<float> SynthesizeTenseTrack();

}  // namespace Synth
