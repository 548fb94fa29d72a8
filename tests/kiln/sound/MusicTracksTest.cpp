#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "kiln/sound/SoundManager.h"

// The two music tracks the build synthesizes, read back through the sound manager and the game's
// music path format from the assets beside the built program.
class MusicTracksTest : public Testing::RuntimeTest {
protected:
    MusicTracksTest() {
        Rt().GetResources().SetAssetsRoot(std::filesystem::path(GLASSFALL_BINARY).parent_path() /
                                          "assets");
        pool = Make("SoundManager")->AddComponent<Kiln::SoundManager>();
        pool->Initialize({"Common/SE/SE{0:D3}", "Common/BGM/BGM{0:D3}"});
    }
    Kiln::SoundManager* pool = nullptr;
};

namespace {

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace

TEST_F(MusicTracksTest, EachTrackIsWholeBarsThatLoopWithoutAClickOrAGap) {
    const struct {
        int id;
        const char* what;
        double seconds;  // eight bars of four beats
    } tracks[] = {
        {11, "calm home track, 75 beats a minute", 8 * 4 * 0.8},
        {12, "tense play track, 120 beats a minute", 8 * 4 * 0.5},
    };
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.what);
        const auto clip = pool->Preload(1, track.id);
        ASSERT_NE(clip, nullptr) << "the build did not write the track";
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_NEAR(clip->Length(), track.seconds, 1e-6);
        const std::vector<float>& s = clip->Samples();
        ASSERT_GT(s.size(), 22050u);

        float peak = 0.0f;
        for (const float sample : s) {
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 0.3);
        // The loop's seam: a click is a jump, which shows as a spike in the second difference
        // (a smooth wave's is small at these pitches). Across the seam it is no larger than all
        // but the largest hundredth of those in the 20 ms on either side of it.
        const std::size_t n = s.size();
        auto bend = [&s, n](std::size_t i) {
            return std::abs(s[(i + 1) % n] - 2.0f * s[i % n] + s[(i + n - 1) % n]);
        };
        const std::size_t near = 441;
        std::vector<float> bends;
        for (std::size_t i = 2; i < near; ++i) {
            bends.push_back(bend(i));
            bends.push_back(bend(n - i));
        }
        std::sort(bends.begin(), bends.end());
        EXPECT_LE(std::max(bend(0), bend(n - 1)), bends[bends.size() * 99 / 100]);
        // Nothing fades out before the seam or in after it: the music goes straight on, as loud
        // on both sides of it as over the whole track.
        const std::size_t tenth = s.size() / 256;
        const double whole = Rms(s, 0, s.size());
        EXPECT_GT(Rms(s, 0, tenth), 0.25 * whole);
        EXPECT_GT(Rms(s, s.size() - tenth, s.size()), 0.25 * whole);
        // It moves: no quarter of the loop is much quieter than the rest.
        for (std::size_t quarter = 0; quarter < 4; ++quarter) {
            EXPECT_GT(Rms(s, quarter * s.size() / 4, (quarter + 1) * s.size() / 4), 0.5 * whole);
        }
        for (const auto& other : clips) {
            EXPECT_NE(other->Samples(), s) << "two tracks are the same";
        }
        clips.push_back(clip);
    }
}
