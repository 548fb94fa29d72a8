#pragma once

#include <vector>

namespace Synth {

// One of the game's synthesized sounds: its file in Common/SE (the number is the game's sound id)
// and the function that makes its samples (mono, SAMPLE_RATE).
struct GameSound {
    const char* file;
    std::vector<float> (*synthesize)();
};

// Every sound the game plays.
const std::vector<GameSound>& GameSounds();

}  // namespace Synth
