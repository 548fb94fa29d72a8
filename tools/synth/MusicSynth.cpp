#include "MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "GunShotSynth.h"

namespace Synth {

namespace {

constexpr double TWO_PI = 6.28318530717958647692;
constexpr int BEATS_PER_BAR = 4;

// A sine table: the tracks are mostly sines, and a lookup keeps the page's start-up quick.
class SineTable {
public:
    static constexpr int SIZE = 4096;
    SineTable() {
        for (int i = 0; i <= SIZE; ++i) {
            _values[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(TWO_PI * i / SIZE));
        }
    }
    // phase in turns, [0, 1).
    float At(double phase) const {
        const double position = phase * SIZE;
        const auto index = static_cast<std::size_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        return _values[index] + (_values[index + 1] - _values[index]) * fraction;
    }

private:
    std::array<float, SIZE + 1> _values{};
};

const SineTable& Sines() {
    static const SineTable table;
    return table;
}

float NoteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

struct Partial {
    float ratio;
    float gain;
};

// A rise over `attack`, full level for `hold`, then an exponential fall with time constant
// `decay`; the note lasts until the fall is 46 dB down, and its last few milliseconds ramp to 0.
struct Envelope {
    float attack;
    float hold;
    float decay;

    float Seconds() const { return attack + hold + decay * 5.3f; }
};

// The loop being written: every note lands at its frame modulo the loop's length, so a tail
// that runs past the end sounds at the start, where the loop comes round to it.
class LoopWriter {
public:
    LoopWriter(int framesPerBeat, int bars)
        : _framesPerBeat(framesPerBeat),
          _bars(bars),
          _samples(static_cast<std::size_t>(framesPerBeat) * BEATS_PER_BAR *
                       static_cast<std::size_t>(bars),
                   0.0f) {}

    int FramesPerBeat() const { return _framesPerBeat; }
    float BeatSeconds() const { return static_cast<float>(_framesPerBeat) / MUSIC_SAMPLE_RATE; }
    std::size_t FrameOf(int bar, float beat) const {
        return static_cast<std::size_t>(bar) * BEATS_PER_BAR *
                   static_cast<std::size_t>(_framesPerBeat) +
               static_cast<std::size_t>(std::lround(beat * static_cast<float>(_framesPerBeat)));
    }

    // A note of partials over the pitch `hz` starting at (bar, beat). Each partial is a phasor
    // turned by a fixed rotation every sample, and the envelope is stepped once a sample for all
    // of them (the fall by a constant factor): a few multiplications a sample, which keeps the
    // page's start-up quick.
    void Tone(int bar, float beat, float hz, std::initializer_list<Partial> partials,
              const Envelope& envelope, float gain) {
        constexpr std::size_t MAX_PARTIALS = 4;
        // Rounding makes a phasor's length drift; it is set back to 1 this often.
        constexpr std::size_t RENORMALIZE_FRAMES = 4096;
        std::array<float, MAX_PARTIALS> re{};
        std::array<float, MAX_PARTIALS> im{};
        std::array<float, MAX_PARTIALS> turnRe{};
        std::array<float, MAX_PARTIALS> turnIm{};
        std::array<float, MAX_PARTIALS> gains{};
        std::size_t count = 0;
        for (const Partial& partial : partials) {
            const double step = static_cast<double>(hz * partial.ratio) / MUSIC_SAMPLE_RATE;
            if (step < 0.5 && count < MAX_PARTIALS) {  // above half the rate nothing is heard
                re[count] = 1.0f;                      // starts at phase 0, where the sine is 0
                turnRe[count] = static_cast<float>(std::cos(TWO_PI * step));
                turnIm[count] = static_cast<float>(std::sin(TWO_PI * step));
                gains[count] = partial.gain * gain;
                ++count;
            }
        }
        const std::size_t start = FrameOf(bar, beat);
        const auto frames = static_cast<std::size_t>(envelope.Seconds() * MUSIC_SAMPLE_RATE);
        const auto attackFrames = static_cast<std::size_t>(envelope.attack * MUSIC_SAMPLE_RATE);
        const auto holdEnd =
            attackFrames + static_cast<std::size_t>(envelope.hold * MUSIC_SAMPLE_RATE);
        const float fall = std::exp(-1.0f / (envelope.decay * MUSIC_SAMPLE_RATE));
        const std::size_t taper = MUSIC_SAMPLE_RATE / 200;  // 5 ms
        float decayLevel = 1.0f;
        for (std::size_t i = 0; i < frames; ++i) {
            float level = 1.0f;
            if (i < attackFrames) {
                level = static_cast<float>(i) / static_cast<float>(attackFrames);
            } else if (i >= holdEnd) {
                level = decayLevel;
                decayLevel *= fall;
            }
            if (frames - i < taper) {
                level *= static_cast<float>(frames - i) / static_cast<float>(taper);
            }
            float sample = 0.0f;
            for (std::size_t k = 0; k < count; ++k) {
                sample += im[k] * gains[k];
                const float nextRe = re[k] * turnRe[k] - im[k] * turnIm[k];
                im[k] = im[k] * turnRe[k] + re[k] * turnIm[k];
                re[k] = nextRe;
            }
            if (i % RENORMALIZE_FRAMES == RENORMALIZE_FRAMES - 1) {
                for (std::size_t k = 0; k < count; ++k) {
                    const float length = std::sqrt(re[k] * re[k] + im[k] * im[k]);
                    re[k] /= length;
                    im[k] /= length;
                }
            }
            _samples[Wrap(start + i)] += sample * level;
        }
    }

    // A low thump whose pitch falls fast from 105 Hz toward 46 Hz.
    void Kick(int bar, float beat, float gain) {
        const std::size_t start = FrameOf(bar, beat);
        const auto frames = static_cast<std::size_t>(0.28f * MUSIC_SAMPLE_RATE);
        double phase = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / MUSIC_SAMPLE_RATE;
            const float hz = 46.0f + (105.0f - 46.0f) * std::exp(-t / 0.035f);
            const float level = std::min(t / 0.002f, 1.0f) * std::exp(-t / 0.07f) *
                                (1.0f - static_cast<float>(i) / static_cast<float>(frames));
            _samples[Wrap(start + i)] += Sines().At(phase) * level * gain;
            phase += static_cast<double>(hz) / MUSIC_SAMPLE_RATE;
            phase -= std::floor(phase);
        }
    }

    // A tick of bright noise: the first difference of white noise, gone in a few milliseconds.
    void Hat(int bar, float beat, float gain, std::uint64_t& noiseState) {
        const std::size_t start = FrameOf(bar, beat);
        const auto frames = static_cast<std::size_t>(0.05f * MUSIC_SAMPLE_RATE);
        float previous = 0.0f;
        for (std::size_t i = 0; i < frames; ++i) {
            noiseState ^= noiseState << 13;
            noiseState ^= noiseState >> 7;
            noiseState ^= noiseState << 17;
            const float noise = static_cast<float>(noiseState >> 40) / 8388608.0f - 1.0f;
            const float t = static_cast<float>(i) / MUSIC_SAMPLE_RATE;
            const float level =
                std::exp(-t / 0.012f) * (1.0f - static_cast<float>(i) / static_cast<float>(frames));
            _samples[Wrap(start + i)] += (noise - previous) * 0.5f * level * gain;
            previous = noise;
        }
    }

    // Adds another loop of the same length, moved on by `bars`; what runs past the end comes
    // round to the start, as in a note's own tail.
    void MixShifted(const LoopWriter& other, int bars) {
        const std::size_t offset = FrameOf(bars, 0.0f) % _samples.size();
        for (std::size_t i = 0; i < _samples.size(); ++i) {
            _samples[Wrap(i + offset)] += other._samples[i];
        }
    }

    MusicLoop Finish() {
        NormalizePeak(_samples, MUSIC_PEAK_DBFS);
        return {_framesPerBeat, _bars, std::move(_samples)};
    }

private:
    // A frame of the loop from a frame counted from its start; a note is shorter than the loop,
    // so it wraps at most once.
    std::size_t Wrap(std::size_t frame) const {
        return frame < _samples.size() ? frame : frame - _samples.size();
    }

    int _framesPerBeat;
    int _bars;
    std::vector<float> _samples;
};

// Beats a minute to frames a beat; both tempos give a whole number of frames.
int FramesPerBeat(int beatsPerMinute) {
    return MUSIC_SAMPLE_RATE * 60 / beatsPerMinute;
}

}  // namespace

MusicLoop SynthesizeCalmLoop() {
    constexpr int BARS = 8;
    LoopWriter loop(FramesPerBeat(75), BARS);
    // Cmaj7, Am7, Fmaj7, G6, twice: each chord a bar, held by the pad.
    constexpr std::array<std::array<int, 4>, 4> CHORDS{{
        {60, 64, 67, 71},
        {57, 60, 64, 67},
        {53, 57, 60, 64},
        {55, 59, 62, 64},
    }};
    constexpr std::array<int, 4> ROOTS{48, 45, 41, 43};
    const float barSeconds = loop.BeatSeconds() * BEATS_PER_BAR;
    const Envelope pad{0.9f, barSeconds - 0.9f, 0.7f};
    const Envelope bass{0.02f, 0.4f, 0.9f};
    const Envelope bell{0.004f, 0.0f, 0.6f};
    // Which chord tone (up an octave) rings on which beat: a lazy figure with a breath in it.
    constexpr std::array<std::pair<float, int>, 5> ARPEGGIO{
        {{0.0f, 0}, {1.0f, 2}, {1.5f, 3}, {2.5f, 1}, {3.0f, 2}}};
    // The pad and the bass play the same four bars twice: made once and laid down twice.
    LoopWriter harmony(loop.FramesPerBeat(), BARS);
    for (int bar = 0; bar < 4; ++bar) {
        for (const int note : CHORDS[static_cast<std::size_t>(bar)]) {
            harmony.Tone(bar, 0.0f, NoteHz(note), {{1.0f, 1.0f}, {1.004f, 0.6f}, {2.0f, 0.18f}},
                         pad, 0.07f);
        }
        harmony.Tone(bar, 0.0f, NoteHz(ROOTS[static_cast<std::size_t>(bar)]),
                     {{1.0f, 1.0f}, {2.0f, 0.3f}}, bass, 0.22f);
    }
    loop.MixShifted(harmony, 0);
    loop.MixShifted(harmony, 4);
    for (int bar = 0; bar < BARS; ++bar) {
        const auto& chord = CHORDS[static_cast<std::size_t>(bar % 4)];
        // The second time round the figure climbs a little higher at the end.
        for (const auto& [beat, tone] : ARPEGGIO) {
            const int lift = bar >= 4 && beat >= 2.5f ? 12 : 0;
            loop.Tone(bar, beat, NoteHz(chord[static_cast<std::size_t>(tone)] + 12 + lift),
                      {{1.0f, 1.0f}, {2.0f, 0.25f}, {3.0f, 0.06f}}, bell, 0.12f);
        }
    }
    return loop.Finish();
}

MusicLoop SynthesizeTenseLoop() {
    constexpr int BARS = 8;
    LoopWriter loop(FramesPerBeat(120), BARS);
    // Dm, Dm, Bb, C, Dm, Dm, Gm, A: the major A pulls back to the start of the loop.
    constexpr std::array<std::array<int, 3>, BARS> CHORDS{{
        {62, 65, 69},
        {62, 65, 69},
        {58, 62, 65},
        {60, 64, 67},
        {62, 65, 69},
        {62, 65, 69},
        {55, 58, 62},
        {57, 61, 64},
    }};
    constexpr std::array<int, BARS> ROOTS{38, 38, 34, 36, 38, 38, 31, 33};
    // Eighth notes of the bass: the root, leaping an octave on the "and" of two and four.
    constexpr std::array<int, 8> BASS_OCTAVES{0, 0, 0, 12, 0, 0, 0, 12};
    // The ostinato walks the chord up and down on eighths.
    constexpr std::array<int, 8> OSTINATO{0, 1, 2, 1, 0, 1, 2, 1};
    const float barSeconds = loop.BeatSeconds() * BEATS_PER_BAR;
    const Envelope pad{0.25f, barSeconds - 0.25f, 0.35f};
    const Envelope bass{0.004f, 0.05f, 0.09f};
    const Envelope pluck{0.002f, 0.0f, 0.11f};
    std::uint64_t noise = MUSIC_SEED;
    for (int bar = 0; bar < BARS; ++bar) {
        const auto& chord = CHORDS[static_cast<std::size_t>(bar)];
        for (const int note : chord) {
            loop.Tone(bar, 0.0f, NoteHz(note - 12), {{1.0f, 1.0f}, {1.006f, 0.5f}}, pad, 0.05f);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float beat = static_cast<float>(eighth) * 0.5f;
            const int root = ROOTS[static_cast<std::size_t>(bar)] +
                             BASS_OCTAVES[static_cast<std::size_t>(eighth)];
            loop.Tone(bar, beat, NoteHz(root),
                      {{1.0f, 1.0f}, {2.0f, 0.45f}, {3.0f, 0.25f}, {4.0f, 0.12f}}, bass, 0.3f);
            const int tone =
                chord[static_cast<std::size_t>(OSTINATO[static_cast<std::size_t>(eighth)])];
            // Quiet in the first half of the loop, fuller in the second.
            loop.Tone(bar, beat, NoteHz(tone + 12), {{1.0f, 1.0f}, {2.0f, 0.3f}, {3.0f, 0.1f}},
                      pluck, bar >= 4 ? 0.12f : 0.08f);
            if (eighth % 2 == 1) {
                loop.Hat(bar, beat, 0.35f, noise);
            }
        }
        loop.Kick(bar, 0.0f, 0.55f);
        loop.Kick(bar, 2.0f, 0.55f);
    }
    return loop.Finish();
}

std::vector<float> SynthesizeCalmTrack() {
    return SynthesizeCalmLoop().samples;
}

std::vector<float> SynthesizeTenseTrack() {
    return SynthesizeTenseLoop().samples;
}

}  // namespace Synth
