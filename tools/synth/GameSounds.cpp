/*
 * Ties each output file to its sample rate and synthesis function; rows hold only function
 * pointers, so no samples exist until a caller invokes one.
 */
#include "GameSounds.h"

#include "GameSoundsSynth.h"
#include "GunShotSynth.h"
#include "MusicSynth.h"

namespace Synth {

const std::vector<GameSound>& GameSounds() {
    // Each rate must match what its function renders at: a 22050 Hz track labelled 44100 would
    // play twice as fast, an octave up.
    static const std::vector<GameSound> sounds = {
        {"SE/SE001.wav", SAMPLE_RATE, SynthesizeGunShot},
        {"SE/SE002.wav", SAMPLE_RATE, SynthesizeGlassBreak},
        {"SE/SE003.wav", SAMPLE_RATE, SynthesizeSplash},
        {"SE/SE004.wav", SAMPLE_RATE, SynthesizeWinCue},
        {"SE/SE005.wav", SAMPLE_RATE, SynthesizeLoseCue},
        {"SE/SE006.wav", SAMPLE_RATE, SynthesizeButtonTap},
        {"SE/SE007.wav", SAMPLE_RATE, SynthesizeRefusedClick},
        {"SE/SE008.wav", SAMPLE_RATE, SynthesizeReload},
        {"SE/SE009.wav", SAMPLE_RATE, SynthesizeRefill},
        {"BGM/BGM011.wav", MUSIC_SAMPLE_RATE, SynthesizeCalmTrack},
        {"BGM/BGM012.wav", MUSIC_SAMPLE_RATE, SynthesizeTenseTrack},
    };
    return sounds;
}

}  // namespace Synth
