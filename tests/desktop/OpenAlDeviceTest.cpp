/*
 * Checks the OpenAL device by its sound: most tests open it in loopback mode, play generated sine
 * tones, pull the mixed samples back and compare their loudness. A voice is a plain integer from
 * CreateVoice that names the source in later calls. Level changes take a few samples to settle, so
 * the tests throw away a short render before they measure. Two tests call Open instead and look at
 * voice states, voice ids and logged warnings.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "desktop/openal/OpenAlDevice.h"
#include "engine/RuntimeFixture.h"
#include "engine/audio/AudioClip.h"

using Desktop::OpenAlDevice;
using State = OpenAlDevice::VoiceState;

namespace {

constexpr int RATE = 22050;

// Makes a mono 440 Hz sine, about 50 samples per cycle at RATE. The length is cut to whole
// samples: 0.05 s gives 1102, not 1102.5. At the default amplitude the clip's own RMS is about
// 0.35.
std::shared_ptr<Engine::AudioClip> Tone(float seconds, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) /
                                          static_cast<float>(RATE));
    }
    return Engine::AudioClip::Create("tone", RATE, 1, std::move(samples));
}

// The root mean square serves as loudness and does not depend on how many samples were rendered.
// An empty buffer counts as silence instead of dividing by zero.
float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples.size()));
}

// OpenAL reads its driver list once per process; the tests never reach for a sound card.
class OpenAlDeviceTest : public Testing::RuntimeTest {
protected:
    // Runs before each test body, so the variable is in place before the first device opens. The
    // last argument overwrites a value inherited from the environment.
    void SetUp() override { ::setenv("ALSOFT_DRIVERS", "null", 1); }
};

}  // namespace

TEST_F(OpenAlDeviceTest, WhatIsPlayedIsHeardAtItsGainAndPausesAndStops) {
    auto device = OpenAlDevice::OpenLoopback(RATE);
    ASSERT_FALSE(device->IsSilent());
    auto clip = Tone(1.0f);
    const int voice = device->CreateVoice();
    ASSERT_NE(voice, Engine::AudioDevice::NO_VOICE);
    EXPECT_LT(Rms(device->RenderLoopback(2048)), 1e-4f) << "nothing plays yet";

    device->Play(voice, *clip, 0.0f);
    EXPECT_EQ(device->State(voice), State::Playing);
    // The level at full gain is the yardstick for the gain check below, which compares a ratio and
    // so does not depend on how loud the mixer's output is.
    const float loud = Rms(device->RenderLoopback(2048));
    EXPECT_GT(loud, 0.1f);

    device->SetGain(voice, 0.25f);
    device->RenderLoopback(512);  // gain changes ramp in over a few samples
    EXPECT_NEAR(Rms(device->RenderLoopback(2048)) / loud, 0.25f, 0.05f);
    device->SetListenerGain(0.0f);
    device->RenderLoopback(512);
    EXPECT_LT(Rms(device->RenderLoopback(2048)), 1e-3f) << "the master volume mutes all";
    device->SetListenerGain(1.0f);

    device->Pause(voice);
    EXPECT_EQ(device->State(voice), State::Paused);
    device->RenderLoopback(512);
    EXPECT_LT(Rms(device->RenderLoopback(2048)), 1e-4f);
    device->Resume(voice);
    EXPECT_EQ(device->State(voice), State::Playing);
    // The voice gain is still 0.25 here. A full level above 0.1 leaves more than about 0.025 at a
    // quarter, so the limit is 0.02.
    EXPECT_GT(Rms(device->RenderLoopback(2048)), 0.02f);

    // Fewer than 12000 of the clip's 22050 frames have been rendered since Play, so it is Stop
    // that ends the voice and not the end of the clip.
    device->Stop(voice);
    EXPECT_EQ(device->State(voice), State::Stopped);
    device->RenderLoopback(512);
    EXPECT_LT(Rms(device->RenderLoopback(2048)), 1e-4f);
}

TEST_F(OpenAlDeviceTest, AClipEndsByItselfAndResumeDoesNotStartItOver) {
    auto device = OpenAlDevice::OpenLoopback(RATE);
    ASSERT_FALSE(device->IsSilent());
    auto clip = Tone(0.1f);
    const int once = device->CreateVoice();
    const int looped = device->CreateVoice();
    device->SetLooping(looped, true);
    // Twice the speed: the 0.1 s clip is over in 0.05 s.
    device->SetPitch(once, 2.0f);
    device->Play(once, *clip, 0.0f);
    device->Play(looped, *clip, 0.05f);
    // These 2205 frames are the whole clip at normal speed and twice what the faster voice needs,
    // so only looping can keep the other voice playing.
    device->RenderLoopback(RATE / 10);  // 0.1 s
    EXPECT_EQ(device->State(once), State::Stopped);
    EXPECT_EQ(device->State(looped), State::Playing);
    // Resume may only continue a paused voice. One that ran to its end has to stay stopped.
    device->Resume(once);
    EXPECT_EQ(device->State(once), State::Stopped);
    device->DestroyVoice(looped);
    EXPECT_EQ(device->State(looped), State::Unknown);
    // The looping voice would sound forever, so silence here shows that destroying it also ended
    // its playback.
    device->RenderLoopback(512);
    EXPECT_LT(Rms(device->RenderLoopback(1024)), 1e-4f);
}

TEST_F(OpenAlDeviceTest, BuffersGoOnceTheirClipIsGoneAndNoVoiceHoldsThem) {
    auto device = OpenAlDevice::OpenLoopback(RATE);
    ASSERT_FALSE(device->IsSilent());
    const int voice = device->CreateVoice();
    auto first = Tone(0.05f);
    device->Play(voice, *first, 0.0f);
    device->Play(voice, *first, 0.0f);  // the same clip again: the same buffer
    EXPECT_EQ(device->BufferCount(), 1u);
    device->RenderLoopback(RATE / 10);  // it finishes
    // Play was given a plain reference, so this drops the test's only owner of the clip while the
    // voice still has its buffer attached.
    first.reset();
    auto second = Tone(0.05f, 0.2f);
    // The voice moves on to the new clip's buffer, which leaves the old one with neither a clip
    // nor a voice. The count would be 2 if it were kept.
    device->Play(voice, *second, 0.0f);
    EXPECT_EQ(device->BufferCount(), 1u) << "the dead clip's buffer was freed";
    device->Stop(voice);
    // The clip goes first and the voice second, so destroying the voice must also lead to the
    // buffer being released.
    second.reset();
    device->DestroyVoice(voice);
    EXPECT_EQ(device->BufferCount(), 0u);
}

TEST_F(OpenAlDeviceTest, NoOutputIsOneWarningThenSilence) {
    // The capture has to exist before Open, because the warning is logged while the device is
    // being opened.
    Engine::LogCapture log;
    auto device = OpenAlDevice::Open("no such output device");
    EXPECT_TRUE(device->IsSilent());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    // Every call is safe and nothing is handed out, so sources keep their own clocks.
    EXPECT_EQ(device->CreateVoice(), Engine::AudioDevice::NO_VOICE);
    auto clip = Tone(0.1f);
    // No voice was handed out, so 1 is a made-up id. The call must do nothing and must not add a
    // second warning.
    device->Play(1, *clip, 0.0f);
    device->SetListenerPose({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
    device->SetListenerGain(0.5f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
}

TEST_F(OpenAlDeviceTest, TheDefaultOutputOpensOnTheNullDriver) {
    auto device = OpenAlDevice::Open();
    EXPECT_FALSE(device->IsSilent());
    const int voice = device->CreateVoice();
    auto clip = Tone(0.5f);
    device->SetSpatial(voice, true, 1.0f, 20.0f);
    // This is 5 units from the origin (a 3-4-5 triangle), between the two distances of 1 and 20
    // given above.
    device->SetPosition(voice, {3.0f, 0.0f, 4.0f});
    device->Play(voice, *clip, 0.1f);
    EXPECT_EQ(device->State(voice), State::Playing);
    device->Pause(voice);
    EXPECT_EQ(device->State(voice), State::Paused);
}

TEST_F(OpenAlDeviceTest, ASpatialVoiceFadesWithDistance) {
    auto device = OpenAlDevice::OpenLoopback(RATE);
    ASSERT_FALSE(device->IsSilent());
    auto clip = Tone(2.0f);
    const int voice = device->CreateVoice();
    device->SetLooping(voice, true);
    device->SetSpatial(voice, true, 1.0f, 100.0f);
    device->SetListenerPose({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The voice stays straight ahead of the listener in both positions, so only the distance
    // changes between the two measurements and not the direction.
    device->SetPosition(voice, {0.0f, 0.0f, 1.0f});
    device->Play(voice, *clip, 0.0f);
    device->RenderLoopback(1024);
    const float near = Rms(device->RenderLoopback(4096));
    device->SetPosition(voice, {0.0f, 0.0f, 8.0f});
    // Lets the level settle at the new distance; otherwise the louder start would be counted in
    // the far measurement.
    device->RenderLoopback(2048);
    const float far = Rms(device->RenderLoopback(4096));
    // Inverse distance: eight times as far is about an eighth as loud.
    EXPECT_NEAR(far / near, 1.0f / 8.0f, 0.04f);
}
