/*
 * Checks what listeners pass to the audio device: one master gain shared by all of them, and the
 * position of a single current listener. Tests change a component or its object, step the runtime
 * where the pose is involved, and read the result from the headless device. Gain changes arrive at
 * once, without a step.
 */
#include <cmath>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"

using namespace Engine;
using Op = NullAudioDevice::Op;

class AudioListenerTest : public Testing::RuntimeTest {
protected:
    NullAudioDevice& Device() { return dynamic_cast<NullAudioDevice&>(Rt().GetAudio().Device()); }
};

TEST_F(AudioListenerTest, VolumeIsTheMasterGainOfTheDevice) {
    auto* ears = Make("Camera")->AddComponent<AudioListener>();
    auto* other = Make("Other")->AddComponent<AudioListener>();
    struct Case {
        float in;
        float out;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{3.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        ears->SetVolume(c.in);
        EXPECT_EQ(Device().ListenerGain(), c.out) << c.in;
        EXPECT_EQ(other->Volume(), c.out);  // one setting, whoever is asked
    }
    // The last case left the volume at 0, and NaN must not get through in its place.
    ears->SetVolume(std::nanf(""));
    EXPECT_EQ(Rt().GetAudio().MasterVolume(), 0.0f);
}

TEST_F(AudioListenerTest, NewRuntimeStartsAtFullMasterGain) {
    Rt().GetAudio().SetMasterVolume(0.2f);
    // The old runtime goes first; assigning straight away would build the new one on the same
    // platform while the old one still lived.
    _runtime.reset();
    _runtime = std::make_unique<Runtime>(_platform, RuntimeOptions{.echoLogToStderr = false});
    EXPECT_EQ(Device().ListenerGain(), 1.0f);
}

TEST_F(AudioListenerTest, OnlyTheFirstActiveListenerHears) {
    SceneObject* camera = Make("Camera");
    SceneObject* spare = Make("Spare");
    camera->GetTransform().SetPosition({0, 10, -5});
    spare->GetTransform().SetPosition({7, 0, 0});
    auto* first = camera->AddComponent<AudioListener>();
    auto* second = spare->AddComponent<AudioListener>();

    LogCapture log;
    Step(3);
    EXPECT_TRUE(first->IsCurrent());
    EXPECT_FALSE(second->IsCurrent());
    EXPECT_EQ(Device().ListenerPosition(), glm::vec3(0, 10, -5));
    EXPECT_EQ(Device().Journal({Op::SetListenerPose}).size(), 1u);  // sent when it changes
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // The current listener is chosen again on a step. The spare takes over while the camera is
    // inactive, and the camera, added first, takes its place back when it returns.
    camera->SetActive(false);
    Step();
    EXPECT_TRUE(second->IsCurrent());
    EXPECT_EQ(Device().ListenerPosition(), glm::vec3(7, 0, 0));
    camera->SetActive(true);
    Step();
    EXPECT_EQ(Device().ListenerPosition(), glm::vec3(0, 10, -5));

    Rt().Destroy(camera);
    Step(2);
    EXPECT_TRUE(second->IsCurrent());
    EXPECT_EQ(Device().ListenerPosition(), glm::vec3(7, 0, 0));
}
