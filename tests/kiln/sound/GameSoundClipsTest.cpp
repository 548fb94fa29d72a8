/*
 * Loads each synthesized clip through the sound manager and measures its samples: format, length,
 * peak level, ending and spread of energy. The assets root has to be set before the first preload,
 * because the clips lie beside the built program and not in the fixture's own assets. Every clip
 * that passes is kept, so that later ones can be compared with it.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "kiln/sound/SoundManager.h"

// The sounds the build synthesizes besides the shot, read back through the sound manager and the
// game's path format from the assets beside the built program.
class GameSoundClipsTest : public Testing::RuntimeTest {
protected:
    GameSoundClipsTest() {
        Rt().GetResources().SetAssetsRoot(std::filesystem::path(GLASSFALL_BINARY).parent_path() /
                                          "assets");
        pool = Make("SoundManager")->AddComponent<Kiln::SoundManager>();
        // The id is padded to three digits, so id 2 is read from Common/SE/SE002.
        pool->Initialize({"Common/SE/SE{0:D3}", "Common/BGM/BGM{0:D3}"});
    }
    Kiln::SoundManager* pool = nullptr;
};

TEST_F(GameSoundClipsTest, EachIsAShortMonoClipAtOneLoudnessEndingOnSilence) {
    const struct {
        int id;
        const char* what;
        double minSeconds;
        double maxSeconds;
    } sounds[] = {
        {2, "glass break", 0.3, 0.8}, {3, "splash", 0.4, 1.0},
        {4, "win cue", 0.5, 1.2},     {5, "lose cue", 0.5, 1.2},
        {6, "button tap", 0.05, 0.2}, {7, "refused click", 0.05, 0.25},
        {8, "reload", 0.15, 0.5},     {9, "refill", 0.15, 0.5},
    };
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.what);
        const auto clip = pool->Preload(0, sound.id);
        // Stops the test here, since everything below reads through the clip.
        ASSERT_NE(clip, nullptr) << "the build did not write the clip";
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GE(clip->Length(), sound.minSeconds);
        EXPECT_LE(clip->Length(), sound.maxSeconds);
        float peak = 0.0f;
        for (const float sample : clip->Samples()) {
            peak = std::max(peak, std::abs(sample));
        }
        // A peak of -3 dB is a sample value of about 0.708; the tolerance allows roughly 0.684 to
        // 0.733.
        EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 0.3);
        EXPECT_LT(std::abs(clip->Samples().back()), 1e-3f);
        // Most of it is heard in its first half: a cue, not a drone.
        double early = 0.0;
        double total = 0.0;
        const std::size_t half = clip->Samples().size() / 2;
        for (std::size_t i = 0; i < clip->Samples().size(); ++i) {
            // Widened before multiplying, so the small squares are summed in double precision.
            const double energy = static_cast<double>(clip->Samples()[i]) * clip->Samples()[i];
            total += energy;
            early += i < half ? energy : 0.0;
        }
        EXPECT_GT(early / total, 0.6);
        // Compares with the earlier clips only, which still covers every pair by the end of the
        // loop.
        for (const auto& other : clips) {
            EXPECT_NE(other->Samples(), clip->Samples()) << "two sounds are the same";
        }
        clips.push_back(clip);
    }
}
