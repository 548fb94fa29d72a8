#pragma once

#include <vector>

namespace Synth {

// One of the game's synthesized sounds: its file under the assets' Common folder ("SE/SE001.wav";
// the number is the game's sound id), its sample rate and the function that makes its samples
// (mono).
struct GameSound {
    const char* file;
    int sampleRate;
    std::vector<float> (*synthesize)();
};

// Every sound the game plays: the effects in SE, the music in BGM.
const std::vector<GameSound>& GameSounds();

}  // namespace Synth
