/*
 * Drives audio sources through the runtime and compares two views of them: the source's own clock
 * and state, and the journal of calls that reached the headless device. Sources are made by the
 * fixture, given a clip of exact length and advanced by whole frames of 1/60 second, so expected
 * times follow from frame counts. Journal lines carry the voice number, which shows whether a
 * voice was reused. Calls to the device are made as the source changes, while ends of clips, app
 * pauses and moved positions take effect on a step.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

using namespace Engine;
using Op = NullAudioDevice::Op;
using Lines = std::vector<std::string>;

class AudioSourceTest : public Testing::RuntimeTest {
protected:
    NullAudioDevice& Device() { return dynamic_cast<NullAudioDevice&>(Rt().GetAudio().Device()); }
    // 100 frames a second, so lengths are exact.
    static std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
        // Rounding keeps a product that lands just under a whole number from losing a frame. At
        // rate 100 and one channel, 0.5 seconds gives 50 samples.
        const auto frames = static_cast<std::size_t>(std::lround(seconds * 100.0));
        return AudioClip::Create(name, 100, 1, std::vector<float>(frames, 0.1f));
    }
    // A null clip is allowed, for the test of playing without one. The name goes to the scene
    // object, where a warning can be matched against it.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
        auto* source = Make(name)->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }
    // Only these four calls are kept, in the order they were made, so creating voices, seeking and
    // changing settings do not disturb the comparisons.
    Lines Transport() { return Device().Journal({Op::Play, Op::Pause, Op::Resume, Op::Stop}); }
};

TEST_F(AudioSourceTest, ClockFollowsUnscaledTimeTimesPitch) {
    // A source that has run out is expected to read time 0, not the length of its clip.
    struct Case {
        const char* name;
        double clipSeconds;
        bool loop;
        float pitch;
        float timeScale;
        int frames;
        bool playing;
        double time;
    };
    // Expected time is frames / 60 * pitch, wrapped by the clip length when looping: 45 frames at
    // pitch 2 give 1.5 seconds, which wraps to 0.5 in a 1-second clip. End cases use 59 and 61
    // frames, or 29 and 31 at pitch 2, because landing exactly on the end would hang on float
    // rounding.
    const Case cases[] = {
        {"just before the end", 1.0, false, 1.0f, 1.0f, 59, true, 59.0 / 60.0},
        {"past the end stops", 1.0, false, 1.0f, 1.0f, 61, false, 0.0},
        {"looping wraps", 1.0, true, 1.0f, 1.0f, 90, true, 0.5},
        {"pitch 2 halves the time", 1.0, false, 2.0f, 1.0f, 29, true, 58.0 / 60.0},
        {"pitch 2 ends at half", 1.0, false, 2.0f, 1.0f, 31, false, 0.0},
        {"pitch 0.5 doubles it", 1.0, false, 0.5f, 1.0f, 90, true, 0.75},
        {"looping at pitch 2", 1.0, true, 2.0f, 1.0f, 45, true, 0.5},
        {"time scale 0 keeps the clock", 2.0, false, 1.0f, 0.0f, 60, true, 1.0},
        {"time scale 0 still ends", 1.0, false, 1.0f, 0.0f, 61, false, 0.0},
        {"time scale 3 changes nothing", 2.0, false, 1.0f, 3.0f, 60, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one runtime, so each sets its own time scale; otherwise the 0 or 3 of an
        // earlier row would carry over.
        Rt().GetTime().SetTimeScale(c.timeScale);
        AudioSource* source = MakeSource(Clip("tone", c.clipSeconds));
        source->SetLoop(c.loop);
        source->SetPitch(c.pitch);
        source->Play();
        Step(c.frames);
        EXPECT_EQ(source->IsPlaying(), c.playing);
        EXPECT_NEAR(source->Time(), c.time, 1e-4);
        // The step after Destroy lets the source go before the next case makes its own.
        Rt().Destroy(&source->Object());
        Step();
    }
}

TEST_F(AudioSourceTest, NaturalEndSendsNoStopAndReplayReusesTheVoice) {
    AudioSource* source = MakeSource(Clip("beep", 0.5));
    source->Play();
    // Half a second is 30 frames; one more carries the clock past the end.
    Step(31);
    ASSERT_FALSE(source->IsPlaying());
    // The device ends the clip itself; a Stop could cut a tail the device has not played yet.
    EXPECT_EQ(Transport(), (Lines{"Play 1 beep 0.00"}));
    source->Play();
    EXPECT_EQ(Transport(), (Lines{"Play 1 beep 0.00", "Play 1 beep 0.00"}));
    // A single CreateVoice for two plays shows that the voice is kept after the clip ends.
    EXPECT_EQ(Device().Journal({Op::CreateVoice}), (Lines{"CreateVoice 1"}));
}

TEST_F(AudioSourceTest, PauseKeepsTimeAndTheDeviceHearsEachStepInOrder) {
    AudioSource* source = MakeSource(Clip("music", 3.0));
    source->Play();
    Step(30);
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
    EXPECT_FALSE(source->IsPlaying());
    // A full second passes while paused and adds nothing: 30 frames before and 30 after make 1.0
    // second in total.
    Step(60);
    EXPECT_NEAR(source->Time(), 0.5, 1e-4);
    source->UnPause();
    Step(30);
    EXPECT_NEAR(source->Time(), 1.0, 1e-4);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_FALSE(source->IsPlaying());
    source->Pause();  // nothing playing: nothing to pause
    source->UnPause();
    EXPECT_EQ(Transport(), (Lines{"Play 1 music 0.00", "Pause 1", "Resume 1", "Stop 1"}));
    EXPECT_EQ(Device().StrayCalls(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningEvenWhenPaused) {
    AudioSource* source = MakeSource(Clip("music", 3.0));
    source->Play();
    Step(60);
    source->Pause();
    // Play on a paused source sends a new Play alone, with no Resume or Stop before it, and the
    // clock returns to 0.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    Step(30);
    EXPECT_NEAR(source->Time(), 0.5, 1e-4);
    EXPECT_EQ(Transport(), (Lines{"Play 1 music 0.00", "Pause 1", "Play 1 music 0.00"}));
}

TEST_F(AudioSourceTest, AppPauseHoldsPlayingSourcesAndTheirClock) {
    AudioSource* playing = MakeSource(Clip("music", 5.0), "Music");
    AudioSource* paused = MakeSource(Clip("voice", 5.0), "Voice");
    AudioSource* idle = MakeSource(Clip("idle", 5.0), "Idle");
    playing->Play();
    paused->Play();
    Step(30);
    paused->Pause();
    // Clearing here drops the two Play calls and the user's Pause, leaving only what the app's
    // pause sends.
    Device().ClearCalls();

    _platform.QueuePause(true);
    // The queued pause is taken up on a step, so the held time is read after it. Whatever that
    // frame added to the clock does not matter to the comparisons below.
    Step();
    const float heldAt = playing->Time();
    Step(120);
    EXPECT_EQ(playing->Time(), heldAt);
    EXPECT_TRUE(playing->IsPlaying());  // the game still thinks it plays; it just waits
    _platform.QueuePause(false);
    Step();
    // The frame the app returns on plays one ordinary step; none of the paused span is heard.
    EXPECT_NEAR(playing->Time(), heldAt + 1.0f / 60.0f, 1e-4);
    Step(29);
    EXPECT_NEAR(playing->Time(), heldAt + 0.5f, 1e-4);

    // The user's pause outlives the app's; a stopped source is left alone.
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_FALSE(idle->IsPlaying());
    // Only voice 1 is paused and resumed. The source the user paused gets neither call, since a
    // Resume from the app would undo the user's choice.
    EXPECT_EQ(Transport(), (Lines{"Pause 1", "Resume 1"}));
}

TEST_F(AudioSourceTest, SourceInactiveWhenTheAppReturnsStillResumes) {
    AudioSource* source = MakeSource(Clip("music", 5.0));
    source->Play();
    Step();
    _platform.QueuePause(true);
    Step();
    // The object is switched off while the app is paused and is still off when the app returns.
    // The device must get exactly one Resume even so, or the voice would stay paused for good.
    source->Object().SetActive(false);
    _platform.QueuePause(false);
    Step();
    source->Object().SetActive(true);
    Step();
    EXPECT_EQ(Transport(), (Lines{"Play 1 music 0.00", "Pause 1", "Resume 1"}));
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarnsOnceAndTouchesNoDevice) {
    AudioSource* source = MakeSource(nullptr);
    // Clearing after the source is made limits the last check to calls caused by Play and the
    // step.
    Device().ClearCalls();
    LogCapture log;
    source->Play();
    Step();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Speaker"));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Device().Calls().empty());
}

TEST_F(AudioSourceTest, VoicesGoAwayWithTheSource) {
    AudioSource* source = MakeSource(Clip("music", 5.0));
    source->Play();
    source->PlayOneShot(Clip("shot", 1.0));
    Step();
    // The clip and the one-shot each hold a voice of their own. After the object is destroyed,
    // both the device's count and the audio system's must reach zero.
    EXPECT_EQ(Device().VoiceCount(), 2u);
    Rt().Destroy(&source->Object());
    Step();
    EXPECT_EQ(Device().VoiceCount(), 0u);
    EXPECT_EQ(Rt().GetAudio().LiveVoiceCount(), 0);
    EXPECT_EQ(Device().StrayCalls(), 0);
}

TEST_F(AudioSourceTest, NoFreeVoiceMeansSilenceButTheClockRuns) {
    // With a limit of 0, requests for a voice fail. Three of them in a row log a single warning,
    // so a busy scene does not flood the log.
    Device().SetVoiceLimit(0);
    AudioSource* source = MakeSource(Clip("beep", 1.0));
    LogCapture log;
    source->Play();
    source->Play();
    source->PlayOneShot(Clip("shot", 1.0));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // A one-shot without a voice is dropped, while the main clip keeps its clock, so game code
    // waiting for the end of the clip still sees it end.
    EXPECT_EQ(source->OneShotCount(), 0);
    Step(30);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5, 1e-4);
    source->Pause();
    // Pause, seek and resume work on the clock alone here. From 0.25 the 1-second clip has 45
    // frames left, so 60 are enough to end it.
    source->SetTime(0.25f);
    source->UnPause();
    Step(60);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Device().StrayCalls(), 0);
    EXPECT_TRUE(Transport().empty());

    // A voice freed later is picked up by the next Play.
    Device().SetVoiceLimit(8);
    // The source asks again on the next Play. It gets voice 1, so the failed requests used up no
    // number.
    source->Play();
    EXPECT_EQ(Transport(), (Lines{"Play 1 beep 0.00"}));
}

TEST_F(AudioSourceTest, SetTimeSeeksWrapsOrStops) {
    AudioSource* source = MakeSource(Clip("music", 2.0));
    source->SetTime(1.0f);  // stopped: Play starts from the beginning anyway
    EXPECT_EQ(source->Time(), 0.0f);
    source->Play();
    source->SetTime(1.5f);
    EXPECT_FLOAT_EQ(source->Time(), 1.5f);
    Step(15);
    EXPECT_NEAR(source->Time(), 1.75, 1e-4);
    source->SetLoop(true);
    // Looping wraps by the 2-second length in both directions: 5.0 becomes 1.0 and -0.5 becomes
    // 1.5.
    source->SetTime(5.0f);
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);
    source->SetTime(-0.5f);
    EXPECT_FLOAT_EQ(source->Time(), 1.5f);
    source->SetLoop(false);
    // Without looping, a negative time is held at 0, and a time equal to the length counts as the
    // end and stops the source.
    source->SetTime(-3.0f);
    EXPECT_EQ(source->Time(), 0.0f);
    source->SetTime(2.0f);
    EXPECT_FALSE(source->IsPlaying());
    // The first SetTime, made while stopped, leaves no Seek. The last one sends Stop instead of a
    // Seek to the end.
    EXPECT_EQ(Device().Journal({Op::Seek, Op::Stop}),
              (Lines{"Seek 1 1.50", "Seek 1 1.00", "Seek 1 1.50", "Seek 1 0.00", "Stop 1"}));
}

TEST_F(AudioSourceTest, SettingsAreClampedAndForwarded) {
    AudioSource* source = MakeSource(Clip("beep", 3.0));
    source->SetVolume(0.5f);
    source->SetPitch(1.5f);
    source->SetLoop(true);
    source->Play();  // the new voice gets the settings before it plays
    // Settings made before a voice exists are kept by the source and sent once Play creates one.
    // Looping or pitch arriving after Play could let the clip start with the wrong values.
    EXPECT_EQ(Device().Journal({Op::SetGain, Op::SetPitch, Op::SetLooping, Op::Play}),
              (Lines{"SetGain 1 0.50", "SetPitch 1 1.50", "SetLooping 1 on", "Play 1 beep 0.00"}));

    struct Case {
        float in;
        float out;
    };
    // The valid value 2 comes last on purpose: the NaN check below expects it to be kept, and the
    // muted clock runs at that rate.
    for (const Case c : {Case{100.0f, AudioSource::MAX_PITCH}, Case{0.0f, AudioSource::MIN_PITCH},
                         Case{-2.0f, AudioSource::MIN_PITCH}, Case{2.0f, 2.0f}}) {
        source->SetPitch(c.in);
        EXPECT_EQ(source->Pitch(), c.out) << c.in;
        EXPECT_EQ(Device().FindVoice(source->Voice())->pitch, c.out);
    }
    source->SetPitch(std::nanf(""));
    EXPECT_EQ(source->Pitch(), 2.0f);

    // Ending on 0.25 gives the unmute check a gain that differs from both 0 and 1.
    for (const Case c : {Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}}) {
        source->SetVolume(c.in);
        EXPECT_EQ(source->Volume(), c.out) << c.in;
        EXPECT_EQ(Device().FindVoice(source->Voice())->gain, c.out);
    }
    // Mute sends gain 0 to the voice; unmuting brings back the volume that was set before.
    source->SetMute(true);
    EXPECT_EQ(Device().FindVoice(source->Voice())->gain, 0.0f);
    Step(30);
    EXPECT_NEAR(source->Time(), 1.0, 1e-4);  // muted, not stopped: pitch 2 for half a second
    source->SetMute(false);
    EXPECT_EQ(Device().FindVoice(source->Voice())->gain, 0.25f);
}

TEST_F(AudioSourceTest, PitchChangeCountsTheTimeBeforeItAtTheOldRate) {
    AudioSource* source = MakeSource(Clip("music", 5.0));
    source->Play();
    Step(30);
    source->SetPitch(2.0f);
    Step(30);
    // Half a second at pitch 1 gives 0.5 and half a second at pitch 2 gives 1.0. Applying the new
    // pitch to the whole span would give 2.0.
    EXPECT_NEAR(source->Time(), 1.5, 1e-4);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource* source = MakeSource(Clip("first", 2.0));
    source->Play();
    Step(10);
    // SetClip stops the old clip and resets the clock but does not start the new one. The second
    // Play then reuses voice 1.
    source->SetClip(Clip("second", 2.0));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    source->Play();
    EXPECT_EQ(Transport(), (Lines{"Play 1 first 0.00", "Stop 1", "Play 1 second 0.00"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndGiveTheirVoicesBack) {
    AudioSource* source = MakeSource(Clip("music", 5.0));
    source->SetVolume(0.5f);
    // One-shot gain is the source volume times the clamped scale: 0.5 * 0.5 = 0.25 here, and 0.5 *
    // 1 = 0.5 for the next.
    source->PlayOneShot(Clip("hit", 0.5), 0.5f);
    source->PlayOneShot(Clip("hit", 1.0), 2.0f);  // the scale is clamped to 1
    EXPECT_EQ(source->OneShotCount(), 2);
    // One-shots have their own voices and do not count as the source playing.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Device().Journal({Op::SetGain}), (Lines{"SetGain 1 0.25", "SetGain 2 0.50"}));
    // After 31 frames the half-second shot has ended; after 61 the 1-second one has too, and each
    // voice is given back without a call to Stop.
    Step(31);
    EXPECT_EQ(source->OneShotCount(), 1);
    Step(30);
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(Device().VoiceCount(), 0u);
    EXPECT_EQ(Rt().GetAudio().LiveVoiceCount(), 0);

    source->PlayOneShot(Clip("hit", 1.0));
    // Pause holds one-shots even when the main clip is not playing. The 120 frames are twice the
    // shot's length, so it would have ended otherwise.
    source->Pause();
    Step(120);
    EXPECT_EQ(source->OneShotCount(), 1);  // paused one-shots wait
    source->Stop();
    EXPECT_EQ(source->OneShotCount(), 0);
    EXPECT_EQ(Device().VoiceCount(), 0u);
    EXPECT_EQ(Device().StrayCalls(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceWakes) {
    AudioSource* eager = nullptr;
    AudioSource* quiet = nullptr;
    {
        // Sources made inside the scope do not wake until it closes, so clip and flag are set in
        // time. Leaving the block is what starts the eager one; no step is needed.
        Runtime::ConstructionScope scope(Rt());
        eager = Make("Eager")->AddComponent<AudioSource>();
        eager->SetClip(Clip("intro", 1.0));
        eager->SetPlayOnAwake(true);
        quiet = Make("Quiet")->AddComponent<AudioSource>();
        quiet->SetClip(Clip("other", 1.0));
        EXPECT_FALSE(eager->IsPlaying());
    }
    EXPECT_TRUE(eager->IsPlaying());
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(Transport(), (Lines{"Play 1 intro 0.00"}));
}

TEST_F(AudioSourceTest, SpatialSourcesSendTheirPositionOnlyWhenItChanges) {
    AudioSource* source = MakeSource(Clip("engine", 5.0));
    // The position is set before Play, so the new voice must receive it as part of starting,
    // without waiting for a step.
    source->GetTransform().SetPosition({1, 2, 3});
    source->SetSpatial(true);
    source->SetDistanceRange(2.0f, 40.0f);
    source->Play();
    EXPECT_TRUE(Device().FindVoice(source->Voice())->spatial);
    EXPECT_EQ(Device().FindVoice(source->Voice())->position, glm::vec3(1, 2, 3));
    Device().ClearCalls();
    Step(3);
    EXPECT_TRUE(Device().Journal({Op::SetPosition}).empty());
    // The move is sent on the first of the two steps, and the second sends nothing because the
    // position is the same.
    source->GetTransform().SetPosition({4, 5, 6});
    Step(2);
    EXPECT_EQ(Device().Journal({Op::SetPosition}).size(), 1u);
    EXPECT_EQ(Device().FindVoice(source->Voice())->position, glm::vec3(4, 5, 6));
    source->SetSpatial(false);
    EXPECT_FALSE(Device().FindVoice(source->Voice())->spatial);
}
