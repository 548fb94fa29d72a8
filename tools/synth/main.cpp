// Writes the game's synthesized sounds into a built assets folder:
//   glassfall_synth <assets folder>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GameSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"

namespace {

bool WriteSound(const std::filesystem::path& path, int sampleRate, std::vector<float> samples) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "glassfall_synth: cannot create %s: %s\n",
                     path.parent_path().string().c_str(), error.message().c_str());
        return false;
    }
    const auto clip =
        Engine::AudioClip::Create(path.stem().string(), sampleRate, 1, std::move(samples));
    if (clip == nullptr || !Engine::WavWriter::WriteFile(path, *clip)) {
        std::fprintf(stderr, "glassfall_synth: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glassfall_synth <assets folder>\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    // Each output here is also listed in GLASSFALL_SYNTH_OUTPUTS, so the build knows the files.
    for (const Synth::GameSound& sound : Synth::GameSounds()) {
        if (!WriteSound(assets / "Common" / sound.file, sound.sampleRate, sound.synthesize())) {
            return 1;
        }
    }
    return 0;
}
