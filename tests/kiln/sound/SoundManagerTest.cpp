/*
 * Tests the voice pool itself: starting sounds by category and id, dropping near duplicates,
 * growing, fading, pausing and recycling voices, and caching clips. A start formats the category's
 * path, finds the clip, takes a free voice and plays it through that voice's audio source, so
 * results can be checked on the voice, its source or the null device. Game time advances only
 * through Step, which drives both the fades and the recycling. The fixture's effect clips last 0.5
 * s and its music clips 2 s, and the frame counts below are worked out from those lengths.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "kiln/sound/Sound.h"
#include "kiln/sound/SoundTestSupport.h"

using Kiln::Sound;
using Op = Engine::NullAudioDevice::Op;

class SoundManagerTest : public Testing::SoundPoolTest {};

TEST_F(SoundManagerTest, InitializeReservesFourIdleVoicesOnItsObject) {
    EXPECT_EQ(Kiln::SoundManager::Instance(), _pool);
    ASSERT_EQ(_pool->VoiceCount(), 4u);
    const auto sources = _soundObject->GetComponents<Engine::AudioSource>();
    ASSERT_EQ(sources.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(_pool->Voice(i).Used());
        // Voice i owns the i-th source on the object, so pool order and component order agree.
        EXPECT_EQ(_pool->Voice(i).Source(), sources[i]);
    }
    // Initialising again starts over instead of piling up sources.
    _pool->Initialize({"Common/SE/SE{0:D3}"});
    // The sources are counted again only after a frame has run, once the second Initialize has had
    // time to settle.
    Step();
    EXPECT_EQ(_pool->VoiceCount(), 4u);
    EXPECT_EQ(_soundObject->GetComponents<Engine::AudioSource>().size(), 4u);
}

TEST_F(SoundManagerTest, PlaySoundReachesTheDeviceWithTheClipOfTheFormattedPath) {
    Sound* sound = _pool->PlaySound(SE, 1, false, 0.5f, 1.25f, 0.0f);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->Used());
    EXPECT_EQ(sound->Id(), 1);
    EXPECT_TRUE(sound->IsPlaying());
    Engine::AudioSource* source = sound->Source();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->Loop());
    EXPECT_FLOAT_EQ(source->Pitch(), 1.25f);
    const Engine::NullAudioDevice::Voice* voice = Device().FindVoice(source->Voice());
    ASSERT_NE(voice, nullptr);
    // Category 0 selects the first format, and D3 pads id 1 to three digits.
    EXPECT_EQ(voice->clip, "Common/SE/SE001");
    EXPECT_FLOAT_EQ(voice->gain, 0.5f);
}

TEST_F(SoundManagerTest, ASecondStartOfAnIdWithinATenthOfASecondIsDropped) {
    struct Case {
        const char* name;
        int firstCategory;
        int firstId;
        int secondCategory;
        int secondId;
        double gap;
        bool secondPlays;
    };
    // The last two rows show that the window is kept by id alone: an effect and a music track with
    // the same number block each other, although their clips differ.
    const Case cases[] = {
        {"same sound at once", SE, 1, SE, 1, 0.0, false},
        {"same sound 0.05 s later", SE, 1, SE, 1, 0.05, false},
        {"same sound 0.1 s later", SE, 1, SE, 1, 0.1, true},
        {"same sound 0.25 s later", SE, 1, SE, 1, 0.25, true},
        {"another id at once", SE, 1, SE, 2, 0.0, true},
        {"music after an effect of the same id", SE, 1, BGM, 1, 0.05, false},
        {"effect after music of the same id", BGM, 1, SE, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* first = _pool->PlaySound(c.firstCategory, c.firstId, false, 1.0f, 1.0f, 0.0f);
        ASSERT_NE(first, nullptr);
        if (c.gap > 0.0) {
            Step(1, c.gap);
        }
        Sound* second = _pool->PlaySound(c.secondCategory, c.secondId, false, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(second != nullptr, c.secondPlays);
        EXPECT_EQ(UsedVoices(), c.secondPlays ? 2 : 1);
        // Stopping frees the voices, and a freed voice no longer blocks its id. The next case
        // relies on this, since it starts id 1 again without any time passing.
        for (std::size_t i = 0; i < _pool->VoiceCount(); ++i) {
            _pool->Voice(i).Stop(0.0f);
        }
    }
}

TEST_F(SoundManagerTest, StartsSixFramesApartPlayBothWhereverTheClockStands) {
    // Game time is a sum of 1/60 s steps; six of them are a tenth of a second, give or take a
    // few ulps, from whatever time the first start stands at.
    for (int lead = 0; lead < 60; ++lead) {
        SCOPED_TRACE(lead);
        Step(lead);
        ASSERT_NE(_pool->PlaySound(SE, 1, false, 1.0f, 1.0f, 0.0f), nullptr);
        Step(5);
        // Five frames are about 0.083 s, so this start is dropped. It must not restart the window
        // either, or the start one frame later would be dropped as well.
        EXPECT_EQ(_pool->PlaySound(SE, 1, false, 1.0f, 1.0f, 0.0f), nullptr);
        Step(1);
        EXPECT_NE(_pool->PlaySound(SE, 1, false, 1.0f, 1.0f, 0.0f), nullptr);
        for (std::size_t i = 0; i < _pool->VoiceCount(); ++i) {
            _pool->Voice(i).Stop(0.0f);
        }
    }
}

TEST_F(SoundManagerTest, OverlappingSoundsGrowThePoolWhichNeverShrinks) {
    std::vector<Sound*> sounds;
    // The ids differ because all five start at the same instant, where a repeated id would be
    // dropped. The fifth finds the four reserved voices busy and makes the pool grow.
    for (int id = 1; id <= 5; ++id) {
        sounds.push_back(_pool->PlaySound(SE, id, false, 1.0f, 1.0f, 0.0f));
        ASSERT_NE(sounds.back(), nullptr);
    }
    ASSERT_EQ(_pool->VoiceCount(), 5u);
    EXPECT_EQ(_soundObject->GetComponents<Engine::AudioSource>().size(), 5u);
    // Every sound got a voice of its own, the first four from the reserve.
    for (std::size_t i = 0; i < 5; ++i) {
        // The pointers were taken before the pool grew, so growing must not move the existing
        // voices.
        EXPECT_EQ(sounds[i], &_pool->Voice(i));
    }
    EXPECT_EQ(UsedVoices(), 5);
    Step(8, 0.25);  // clip 0.5 s + 1 s: all free again
    EXPECT_EQ(UsedVoices(), 0);
    EXPECT_EQ(_pool->VoiceCount(), 5u);
    // Free voices are taken in pool order.
    EXPECT_EQ(_pool->PlaySound(SE, 1, false, 1.0f, 1.0f, 0.0f), &_pool->Voice(0));
}

TEST_F(SoundManagerTest, ANonLoopingVoiceIsFreedOneSecondAfterItsClipOfPlayingTime) {
    struct Case {
        const char* name;
        bool loop;
        int pausedFrames;  // frames of 0.25 s spent paused right after the start
        int framesBeforeFree;
    };
    // The clip's 0.5 s plus 1 s makes 1.5 s, or six frames of 0.25 s. Four paused frames do not
    // count towards it, so that voice is freed at frame ten. The -1 marks a loop, which is watched
    // for 12 frames (3 s) instead.
    const Case cases[] = {
        {"plays 1.5 s then frees", false, 0, 6},
        {"pausing delays it", false, 4, 10},
        {"a loop is never freed", true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = _pool->PlaySound(SE, 1, c.loop, 1.0f, 1.0f, 0.0f);
        ASSERT_NE(sound, nullptr);
        Engine::AudioSource* source = sound->Source();
        if (c.pausedFrames > 0) {
            sound->Pause();
            Step(c.pausedFrames, 0.25);
            EXPECT_TRUE(sound->Used());
            sound->Unpause();
        }
        const int framesPlaying = c.framesBeforeFree > 0 ? c.framesBeforeFree - c.pausedFrames : 12;
        // Stopping one frame short shows that the voice is still held then, and that the very next
        // frame frees it.
        Step(framesPlaying - 1, 0.25);
        EXPECT_TRUE(sound->Used());
        Step(1, 0.25);
        EXPECT_EQ(sound->Used(), c.loop);
        if (!c.loop) {
            EXPECT_FALSE(source->IsPlaying());
            EXPECT_EQ(source->Clip(), nullptr);  // the clip is not held by an idle voice
        }
        sound->Stop(0.0f);
        Step(1, 0.25);  // leave the duplicate window before the next case
    }
}

TEST_F(SoundManagerTest, FadeInRampsTheVolumeOverPlayingTime) {
    struct Case {
        const char* name;
        float fadeTime;
        std::vector<float> volumes;  // at the start, then after each 0.25 s frame
    };
    // With a 0.75 s fade to 0.6, each 0.25 s frame adds 0.2 until the target is reached, and the
    // volume then stays there. The sounds loop so that recycling cannot end them during the check.
    const Case cases[] = {
        {"no fade starts at the target", 0.0f, {0.6f, 0.6f}},
        {"a negative fade is no fade", -1.0f, {0.6f, 0.6f}},
        {"0.75 s fade starts silent", 0.75f, {0.0f, 0.2f, 0.4f, 0.6f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = _pool->PlaySound(SE, 1, true, 0.6f, 1.0f, c.fadeTime);
        ASSERT_NE(sound, nullptr);
        for (std::size_t i = 0; i < c.volumes.size(); ++i) {
            if (i > 0) {
                Step(1, 0.25);
            }
            EXPECT_NEAR(sound->Source()->Volume(), c.volumes[i], 1e-5f) << "frame " << i;
        }
        sound->Stop(0.0f);
        Step(1, 0.25);
    }
}

TEST_F(SoundManagerTest, PausedVoicesHoldTheirFade) {
    Sound* sound = _pool->PlaySound(SE, 1, true, 0.8f, 1.0f, 1.0f);
    ASSERT_NE(sound, nullptr);
    Step(1, 0.25);
    sound->Pause();
    EXPECT_TRUE(sound->Source()->IsPaused());
    Step(4, 0.25);
    // One frame of a 1 s fade to 0.8 gives 0.2. The paused second adds nothing, so the first frame
    // after Unpause gives 0.4, not full volume.
    EXPECT_NEAR(sound->Source()->Volume(), 0.2f, 1e-5f);
    sound->Unpause();
    Step(1, 0.25);
    EXPECT_NEAR(sound->Source()->Volume(), 0.4f, 1e-5f);
}

TEST_F(SoundManagerTest, FadeOutLowersTheVolumeAndThenFreesTheVoice) {
    Sound* sound = _pool->PlaySound(SE, 1, true, 0.8f, 1.0f, 0.0f);
    ASSERT_NE(sound, nullptr);
    Engine::AudioSource* source = sound->Source();
    sound->Stop(0.5f);
    EXPECT_TRUE(sound->Used());
    Step(1, 0.25);
    // Half of the 0.5 s fade has passed, so half of 0.8 is left. The voice counts as used until
    // the fade ends on the next frame.
    EXPECT_NEAR(source->Volume(), 0.4f, 1e-5f);
    EXPECT_TRUE(sound->Used());
    Step(1, 0.25);
    EXPECT_FALSE(sound->Used());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Device().FindVoice(source->Voice())->clip, "");  // stopped on the device
}

TEST_F(SoundManagerTest, WhenBothFadesRunTheFadeOutWins) {
    Sound* sound = _pool->PlaySound(SE, 1, true, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(sound, nullptr);
    sound->Stop(0.5f);
    Step(1, 0.25);
    // The fade-in alone would give 0.25; the fade-out gives 0.5.
    EXPECT_NEAR(sound->Source()->Volume(), 0.5f, 1e-5f);
}

TEST_F(SoundManagerTest, ARecycledVoiceDoesNotInheritAFadeOut) {
    Sound* first = _pool->PlaySound(SE, 1, false, 1.0f, 1.0f, 0.0f);
    ASSERT_NE(first, nullptr);
    first->Stop(5.0f);  // far longer than the clip: recycling frees it mid-fade
    Step(6, 0.25);
    ASSERT_FALSE(first->Used());
    Sound* second = _pool->PlaySound(SE, 2, true, 1.0f, 1.0f, 0.0f);
    ASSERT_EQ(second, first);
    // The old fade-out had 3.5 s left when its voice was recycled. Running 5 s covers that, so a
    // leftover fade would have freed or silenced the second sound by now; it loops so that nothing
    // else can end it.
    Step(20, 0.25);
    EXPECT_TRUE(second->Used());
    EXPECT_FLOAT_EQ(second->Source()->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, VolumeIsClampedToTheUnitRange) {
    struct Case {
        float volume;
        float expected;
    };
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Each case takes a new id because no time passes between them and a repeated one would be
        // dropped. The four cases use ids 1 to 4, all of which have clips.
        Sound* sound = _pool->PlaySound(SE, id++, false, c.volume, 1.0f, 0.0f);
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->TargetVolume(), c.expected);
        EXPECT_FLOAT_EQ(sound->Source()->Volume(), c.expected);
    }
}

TEST_F(SoundManagerTest, StopWithoutFadeFreesAtOnce) {
    Sound* sound = _pool->PlaySound(SE, 1, true, 1.0f, 1.0f, 0.0f);
    ASSERT_NE(sound, nullptr);
    sound->Stop(0.0f);
    // No step comes in between: a stop without fade frees the voice and lets go of its clip inside
    // the call.
    EXPECT_FALSE(sound->Used());
    EXPECT_FALSE(sound->Source()->IsPlaying());
    EXPECT_EQ(sound->Source()->Clip(), nullptr);
}

TEST_F(SoundManagerTest, MissingClipsPlayNothingAndAreTriedAgain) {
    EXPECT_EQ(_pool->PlaySound(SE, 99, false, 1.0f, 1.0f, 0.0f), nullptr);
    EXPECT_EQ(UsedVoices(), 0);
    EXPECT_TRUE(Device().Journal({Op::Play}).empty());
    EXPECT_EQ(_pool->Preload(SE, 99), nullptr);
    // A failed lookup must not be remembered, so a clip stored later under the same path is found
    // on the next try.
    StoreClip("Common/SE/SE099", 0.25);
    EXPECT_NE(_pool->Preload(SE, 99), nullptr);
}

TEST_F(SoundManagerTest, ClipsAreCachedPerCategoryAndId) {
    const auto effect = _pool->Preload(SE, 1);
    const auto music = _pool->Preload(BGM, 1);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    // Both have id 1, so the cache key has to include the category, unlike the duplicate window,
    // which looks at the id alone.
    EXPECT_NE(effect, music);
    StoreClip("Common/SE/SE001", 3.0);  // the resource changes; the cache keeps the first
    EXPECT_EQ(_pool->Preload(SE, 1), effect);
}

TEST_F(SoundManagerTest, ACategoryWithoutAFormatIsAnError) {
    // The fixture gives two formats, so the valid categories are 0 and 1. Anything outside throws,
    // whereas a missing clip in a valid category only gives null.
    EXPECT_THROW(_pool->Preload(2, 1), std::out_of_range);
    EXPECT_THROW(_pool->Preload(-1, 1), std::out_of_range);
    EXPECT_THROW(_pool->PlaySound(5, 1, false, 1.0f, 1.0f, 0.0f), std::out_of_range);
}

TEST_F(SoundManagerTest, AnInertVoiceIgnoresEverything) {
    // A voice without a source accepts the whole interface and stays unused, even after Play. The
    // game's manager hands out a voice that behaves this way when sound is off.
    Sound inert(nullptr);
    inert.Play(true, 1.0f, 1.0f, 0.5f);
    EXPECT_FALSE(inert.IsPlaying());
    inert.Stop(0.5f);
    inert.OnUpdate(1.0f);
    inert.Pause();
    inert.Unpause();
    EXPECT_FALSE(inert.IsPlaying());
    EXPECT_FALSE(inert.Used());
    EXPECT_EQ(Device().Journal({Op::Play}).size(), 0u);
}

TEST_F(SoundManagerTest, TheInstanceGoesWithItsObject) {
    Rt().Destroy(_soundObject);
    Step();
    // Once its object is gone Instance gives null rather than a stale pointer, so callers can test
    // for it.
    EXPECT_EQ(Kiln::SoundManager::Instance(), nullptr);
}
