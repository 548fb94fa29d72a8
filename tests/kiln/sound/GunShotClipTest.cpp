#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "kiln/sound/SoundManager.h"

// The gun sound the build synthesizes, read back the way the game reads it: through the sound
// manager and the game's path format, from the assets folder beside the built program.
class GunShotClipTest : public Testing::RuntimeTest {
protected:
    GunShotClipTest() {
        Rt().GetResources().SetAssetsRoot(std::filesystem::path(GLASSFALL_BINARY).parent_path() /
                                          "assets");
        auto* pool = Make("SoundManager")->AddComponent<Kiln::SoundManager>();
        pool->Initialize({"Common/SE/SE{0:D3}", "Common/BGM/BGM{0:D3}"});
        clip = pool->Preload(0, 1);
    }

    // Root mean square level in dB below full scale over [from, to) seconds.
    double RmsDb(double from, double to) const {
        const auto& samples = clip->Samples();
        const auto begin = static_cast<std::size_t>(from * clip->SampleRate());
        const auto end =
            std::min(samples.size(), static_cast<std::size_t>(to * clip->SampleRate()));
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        return 10.0 * std::log10(sum / static_cast<double>(end - begin) + 1e-20);
    }

    std::shared_ptr<Engine::AudioClip> clip;
};

TEST_F(GunShotClipTest, IsAShortMonoClipPeakingJustBelowFullScale) {
    ASSERT_NE(clip, nullptr) << "the build did not write Common/SE/SE001.wav";
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.3, 0.05);
    float peak = 0.0f;
    std::size_t peakAt = 0;
    for (std::size_t i = 0; i < clip->Samples().size(); ++i) {
        if (std::abs(clip->Samples()[i]) > peak) {
            peak = std::abs(clip->Samples()[i]);
            peakAt = i;
        }
    }
    EXPECT_NEAR(20.0 * std::log10(peak), -1.0, 0.3);
    // Punchy: the loudest moment is right at the start.
    EXPECT_LT(static_cast<double>(peakAt) / clip->SampleRate(), 0.03);
}

TEST_F(GunShotClipTest, DecaysFromTheShotToSilence) {
    ASSERT_NE(clip, nullptr);
    const double window = 0.05;
    std::vector<double> levels;
    for (double from = 0.0; from + window <= clip->Length() + 1e-9; from += window) {
        levels.push_back(RmsDb(from, from + window));
    }
    ASSERT_GE(levels.size(), 5u);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LT(levels[i], levels[i - 1]) << "window " << i;
    }
    EXPECT_GT(levels.front(), -12.0);  // a real shot, not a whisper
    EXPECT_LT(levels.back(), levels.front() - 25.0);
    // It ends on silence, not on a click.
    EXPECT_LT(std::abs(clip->Samples().back()), 1e-3f);
}
