/*
 * Pairs each sound's file name with the function that makes its samples, in one table built on the
 * first call; nothing is synthesized until a caller invokes an entry.
 */
#include "GameSounds.h"

#include "GameSoundsSynth.h"
#include "GunShotSynth.h"

namespace Synth {

const std::vector<GameSound>& GameSounds() {
    static const std::vector<GameSound> sounds = {
        {"SE001.wav", SynthesizeGunShot},      {"SE002.wav", SynthesizeGlassBreak},
        {"SE003.wav", SynthesizeSplash},       {"SE004.wav", SynthesizeWinCue},
        {"SE005.wav", SynthesizeLoseCue},      {"SE006.wav", SynthesizeButtonTap},
        {"SE007.wav", SynthesizeRefusedClick}, {"SE008.wav", SynthesizeReload},
        {"SE009.wav", SynthesizeRefill},
    };
    return sounds;
}

}  // namespace Synth
