/*
 * Tests the game-side sound manager against a real voice pool and a recording null audio device,
 * with clips made in code. Calls go in through the game's singleton, come out as voices of the
 * pool that the base fixture built, and are checked on the voice's source, in the device's journal
 * or in trace events. Time moves only when a test calls Step, so fades are checked at exact frames
 * of 0.25 s. Two things are shared through a test: the singleton, which the fixture destroys at
 * the end, and the soundOn flag, which stands in for the player's switch.
 */
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "game/app/SoundManager.h"
#include "kiln/sound/Sound.h"
#include "kiln/sound/SoundTestSupport.h"

using Op = Engine::NullAudioDevice::Op;
using Project::SoundId;

namespace {
// Ids beyond the game's own, for a change of music track.
constexpr SoundId TRACK_1 = SoundId::Gun;
// The cast is needed because the enum value has to match the fixture's second music clip: 2
// formats to Common/BGM/BGM002, as TRACK_1, whose value is 1, gives BGM001.
constexpr SoundId TRACK_2 = static_cast<SoundId>(2);
}  // namespace

class ProjectSoundManagerTest : public Testing::SoundPoolTest {
protected:
    // The switch is a callback that reads soundOn when it is asked, so a test can flip the flag at
    // any moment. Flipping it tells the manager nothing; a test that wants a reaction also calls
    // OnSoundSwitchChanged.
    ProjectSoundManagerTest() {
        Project::SoundManager::Instance().SetSoundSwitch([this] { return soundOn; });
    }
    // The singleton holds a lambda that captured this fixture, so it has to go before the fixture
    // does. This destructor runs ahead of the base class's, while the pool's runtime is still
    // there.
    ~ProjectSoundManagerTest() override { Project::SoundManager::DestroyInstance(); }

    Project::SoundManager& Game() { return Project::SoundManager::Instance(); }

    bool soundOn = true;
};

TEST_F(ProjectSoundManagerTest, PlaySePlaysTheEffectAtTheGameVolume) {
    Kiln::Sound* sound = Game().PlaySe(SoundId::Gun, false, 1.0f);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Id(), 1);
    // The game plays the effect at 0.5 even though 1.0f is passed as the last argument.
    EXPECT_FLOAT_EQ(sound->Source()->Volume(), 0.5f);
    EXPECT_EQ(sound->Source()->Clip()->Name(), "Common/SE/SE001");
    EXPECT_EQ(Game().PreloadSe(SoundId::Gun), sound->Source()->Clip());
}

TEST_F(ProjectSoundManagerTest, GunShotsCloserThanATenthOfASecondPlayOnce) {
    struct Case {
        double gap;
        bool secondPlays;
    };
    // A gap of 0.05 s falls inside the duplicate window and gives null; exactly 0.1 s is already
    // outside it and plays.
    const Case cases[] = {{0.05, false}, {0.1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        ASSERT_NE(Game().PlaySe(SoundId::Gun, false, 1.0f), nullptr);
        Step(1, c.gap);
        EXPECT_EQ(Game().PlaySe(SoundId::Gun, false, 1.0f) != nullptr, c.secondPlays);
        // The voices are not stopped here and their clips last 0.5 s, so only elapsed time can let
        // the next case's first shot through; 0.25 s is well beyond the 0.1 s window.
        Step(1, 0.25);
    }
}

TEST_F(ProjectSoundManagerTest, WithSoundOffPlaySeGivesAnInertVoiceAndNothingPlays) {
    soundOn = false;
    Kiln::Sound* sound = Game().PlaySe(SoundId::Gun, false, 1.0f);
    // Sound off gives a usable object rather than null, so a caller can go on to call Play and
    // Stop on the result. Null is what comes back when the shot is dropped as a duplicate or there
    // is no pool.
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Source(), nullptr);
    sound->Play(true, 1.0f, 1.0f, 0.0f);
    sound->Stop(0.0f);
    EXPECT_EQ(UsedVoices(), 0);
    for (std::size_t i = 0; i < _pool->VoiceCount(); ++i) {
        EXPECT_NE(&_pool->Voice(i), sound);  // in no pool
    }
    EXPECT_TRUE(Device().Journal({Op::Play}).empty());
}

TEST_F(ProjectSoundManagerTest, MusicFadesInOverThreeQuartersOfASecondAndLoops) {
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(Game().BgmId(), 1);
    EXPECT_TRUE(bgm->Source()->Loop());
    EXPECT_EQ(bgm->Source()->Clip()->Name(), "Common/BGM/BGM001");
    EXPECT_FLOAT_EQ(bgm->Source()->Volume(), 0.0f);
    Step(1, 0.25);
    // The fade is linear over 0.75 s up to 0.35, so one frame of 0.25 s reaches a third of it,
    // about 0.117, and two more reach the full 0.35.
    EXPECT_NEAR(bgm->Source()->Volume(), 0.35f / 3.0f, 1e-5f);
    Step(2, 0.25);
    EXPECT_NEAR(bgm->Source()->Volume(), 0.35f, 1e-5f);
    Step(20, 0.25);  // well past the clip and the recycle delay
    EXPECT_TRUE(bgm->Used());
}

TEST_F(ProjectSoundManagerTest, TheSameTrackAgainChangesNothing) {
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    // One second takes the track past its fade; clearing the journal then leaves only what the
    // second PlayBgm does, which must be neither a Stop nor a Play.
    Step(4, 0.25);
    Device().ClearCalls();
    Game().PlayBgm(TRACK_1);
    EXPECT_EQ(Game().Bgm(), bgm);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_TRUE(Device().Journal({Op::Play, Op::Stop}).empty());
}

TEST_F(ProjectSoundManagerTest, AnotherTrackCutsTheOldOneAndFadesIn) {
    Game().PlayBgm(TRACK_1);
    // Taken before the change of track, because the journal names voices by this number.
    const int voice = Game().Bgm()->Source()->Voice();
    Step(4, 0.25);
    Device().ClearCalls();
    Game().PlayBgm(TRACK_2);
    EXPECT_EQ(Game().BgmId(), 2);
    Kiln::Sound* bgm = Game().Bgm();
    ASSERT_NE(bgm, nullptr);
    // The old track is stopped outright (no fade frames in between), and the freed voice is the
    // first free one, so the new track takes it over, starting silent.
    const std::vector<std::string> expected{fmt::format("Stop {}", voice),
                                            fmt::format("Play {} Common/BGM/BGM002 0.00", voice)};
    EXPECT_EQ(Device().Journal({Op::Play, Op::Stop}), expected);
    EXPECT_FLOAT_EQ(bgm->Source()->Volume(), 0.0f);
    EXPECT_EQ(UsedVoices(), 1);
    Step(3, 0.25);
    EXPECT_NEAR(bgm->Source()->Volume(), 0.35f, 1e-5f);
}

TEST_F(ProjectSoundManagerTest, WithSoundOffMusicStartsPausedAndStaysSo) {
    soundOn = false;
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->Source()->IsPaused());
    soundOn = true;  // unannounced: the track waits for OnSoundSwitchChanged or a resume
    // While paused the fade does not advance, so after a second the volume is still 0. It
    // therefore takes the full three frames after the resume to reach 0.35.
    Step(4, 0.25);
    EXPECT_TRUE(bgm->Source()->IsPaused());
    EXPECT_FLOAT_EQ(bgm->Source()->Volume(), 0.0f);
    Game().PauseBgm(false);
    Step(3, 0.25);
    EXPECT_FALSE(bgm->Source()->IsPaused());
    EXPECT_NEAR(bgm->Source()->Volume(), 0.35f, 1e-5f);
}

TEST_F(ProjectSoundManagerTest, StopBgmFadesOutOrCuts) {
    struct Case {
        bool playFade;
        int framesUntilFree;  // of 0.25 s
    };
    // The fade-out lasts 0.75 s, which is three frames: after two of them a third of 0.35 is left,
    // and the third frees the voice. Without a fade the voice is free as soon as StopBgm returns.
    const Case cases[] = {{true, 3}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playFade);
        Game().PlayBgm(TRACK_1);
        Kiln::Sound* bgm = Game().Bgm();
        Step(4, 0.25);
        Game().StopBgm(c.playFade);
        // The manager forgets the track at once even while it is still fading, so the test keeps
        // its own pointer to follow the voice to its end.
        EXPECT_EQ(Game().BgmId(), -1);
        EXPECT_EQ(Game().Bgm(), nullptr);
        if (c.framesUntilFree > 0) {
            Step(c.framesUntilFree - 1, 0.25);
            EXPECT_TRUE(bgm->Used());
            EXPECT_NEAR(bgm->Source()->Volume(), 0.35f / 3.0f, 1e-5f);
            Step(1, 0.25);
        }
        EXPECT_FALSE(bgm->Used());
    }
}

TEST_F(ProjectSoundManagerTest, PauseBgmHoldsAndResumesTheTrack) {
    Game().PauseBgm(true);  // nothing playing: nothing to do
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    Game().PauseBgm(true);
    EXPECT_FALSE(bgm->IsPlaying());
    EXPECT_TRUE(bgm->Source()->IsPaused());
    Game().PauseBgm(false);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_FALSE(bgm->Source()->IsPaused());
}

// The track is heard only while neither the player's switch nor the game's own pause holds it.
TEST_F(ProjectSoundManagerTest, TheSwitchAndTheGamesPauseEachHoldTheTrackAndNeitherFreesTheOther) {
    struct Change {
        const char* what;
        bool soundOn;  // the switch flipped to this (OnSoundSwitchChanged) ...
        int pause;     // ... or, when not -1, PauseBgm(pause != 0) instead
        bool heard;
    };
    // Two independent holds are tracked, and the track is heard only when both are released. In
    // the second case, turning the sound back on leaves the track paused because the game's pause
    // still stands; in the third, the resume has no audible effect until the switch is on again.
    struct Case {
        const char* name;
        bool soundOnAtStart;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"started with sound off",
         false,
         {{"sound on", true, -1, true}, {"sound off", false, -1, false}}},
        {"paused by the game",
         true,
         {{"pause", true, 1, false},
          {"sound off", false, -1, false},
          {"sound on", true, -1, false},
          {"resume", true, 0, true}}},
        {"resumed with sound off",
         true,
         {{"sound off", false, -1, false},
          {"pause", false, 1, false},
          {"resume", false, 0, false},
          {"sound on", true, -1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soundOn = c.soundOnAtStart;
        Game().PlayBgm(TRACK_1);
        Kiln::Sound* bgm = Game().Bgm();
        ASSERT_NE(bgm, nullptr);
        EXPECT_EQ(bgm->Source()->IsPaused(), !c.soundOnAtStart);
        for (const Change& change : c.changes) {
            SCOPED_TRACE(change.what);
            // A pause step leaves soundOn alone; the soundOn value in such a row only restates the
            // current state.
            if (change.pause >= 0) {
                Game().PauseBgm(change.pause != 0);
            } else {
                soundOn = change.soundOn;
                Game().OnSoundSwitchChanged();
            }
            EXPECT_EQ(bgm->Source()->IsPaused(), !change.heard);
            EXPECT_EQ(bgm->IsPlaying(), change.heard);
            EXPECT_EQ(Game().Bgm(), bgm);
        }
        // Cutting the track frees its voice, so the next case can start the same id at the same
        // game time without being dropped as a duplicate.
        Game().StopBgm(false);
    }
}

TEST_F(ProjectSoundManagerTest, WithoutASoundManagerTheGameIsSilentNotBroken) {
    Rt().Destroy(_soundObject);
    Step();
    // Capturing starts before the calls below so that their warning is caught.
    Engine::LogCapture log;
    EXPECT_EQ(Game().PlaySe(SoundId::Gun, false, 1.0f), nullptr);
    EXPECT_EQ(Game().PreloadSe(SoundId::Gun), nullptr);
    Game().PlayBgm(TRACK_1);
    EXPECT_EQ(Game().Bgm(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "No sound manager"));
}

// Every start, stop, pause and resume of a track is a `music` trace event with the track's id;
// going to the background holds the track, and coming back resumes it only while sound is on.
TEST_F(ProjectSoundManagerTest, MusicTracesWhatHappensAndHoldsWhileTheAppIsAway) {
    std::vector<std::string> events;
    Rt().GetTrace().AddListener([&events](const nlohmann::ordered_json& event) {
        if (event.value("event", "") == "music") {
            events.push_back(
                fmt::format("{} {}", event["op"].get<std::string>(), event["track"].get<int>()));
        }
    });
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    ASSERT_NE(bgm, nullptr);
    Game().OnApplicationPause(true);
    EXPECT_FALSE(bgm->IsPlaying());
    EXPECT_TRUE(bgm->Source()->IsPaused());
    Game().OnApplicationPause(false);
    EXPECT_TRUE(bgm->IsPlaying());

    // Away and back with the sound switched off in between: the track stays quiet.
    Game().OnApplicationPause(true);
    soundOn = false;
    Game().OnApplicationPause(false);
    EXPECT_FALSE(bgm->IsPlaying());
    soundOn = true;
    Game().OnSoundSwitchChanged();
    EXPECT_TRUE(bgm->IsPlaying());

    Game().PlayBgm(TRACK_2);
    Game().StopBgm(true);
    Game().StopBgm(true);  // nothing playing: nothing to tell
    // Coming back with the sound off adds no event; the third resume comes from
    // OnSoundSwitchChanged. Changing track reports the old one's stop before the new one's start,
    // and a fading stop is reported when it is asked for, not when the fade ends.
    const std::vector<std::string> expected{"start 1",  "pause 1", "resume 1", "pause 1",
                                            "resume 1", "stop 1",  "start 2",  "stop 2"};
    EXPECT_EQ(events, expected);
}

TEST_F(ProjectSoundManagerTest, TheSoundSwitchSilencesTheMusicAtOnceAndBringsItBack) {
    Game().PlayBgm(TRACK_1);
    Kiln::Sound* bgm = Game().Bgm();
    Step(4, 0.25);
    soundOn = false;
    Game().OnSoundSwitchChanged();
    EXPECT_TRUE(bgm->Source()->IsPaused());
    soundOn = true;
    Game().OnSoundSwitchChanged();
    EXPECT_FALSE(bgm->Source()->IsPaused());
    // No step is taken after the switch returns, so the track must resume at full volume instead
    // of fading in again.
    EXPECT_NEAR(bgm->Source()->Volume(), 0.35f, 1e-5f);
}
