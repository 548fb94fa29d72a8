/*
 * Stands between the audio components and the device, remembering the master gain and the listener
 * pose so that unchanged values are not sent again. Sources create and destroy voices through it,
 * which keeps the live count, and listeners register here so that one can be picked to supply the
 * pose.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"

namespace Engine {

AudioSystem::AudioSystem(AudioDevice& device) : _device(device) {
    // The platform's device outlives runtimes; a new one must not inherit an old master gain.
    _device.SetListenerGain(_masterVolume);
}

void AudioSystem::SetMasterVolume(float volume) {
    if (!std::isfinite(volume)) {
        LogWarning("Master volume {} ignored", volume);
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume != _masterVolume) {
        _masterVolume = volume;
        _device.SetListenerGain(volume);
    }
}

int AudioSystem::CreateVoice() {
    const int voice = _device.CreateVoice();
    if (voice != AudioDevice::NO_VOICE) {
        ++_liveVoices;
    }
    return voice;
}

void AudioSystem::DestroyVoice(int voice) {
    // The count drops for each id other than NO_VOICE, so a voice must be destroyed exactly once.
    if (voice != AudioDevice::NO_VOICE) {
        _device.DestroyVoice(voice);
        --_liveVoices;
    }
}

void AudioSystem::RegisterListener(AudioListener& listener) {
    // The list holds plain pointers in order of registration, which decides who wins in
    // ActiveListener. A listener must therefore unregister before it is destroyed.
    _listeners.push_back(&listener);
}

void AudioSystem::UnregisterListener(AudioListener& listener) {
    std::erase(_listeners, &listener);
}

AudioListener* AudioSystem::ActiveListener() const {
    for (AudioListener* listener : _listeners) {
        if (listener->IsActiveAndEnabled()) {
            return listener;
        }
    }
    return nullptr;
}

}  // namespace Engine

namespace Engine {

void AudioSystem::SetListenerPose(const glm::vec3& position, const glm::vec3& forward,
                                  const glm::vec3& up) {
    // _pose is empty until the first call, so the first pose is sent whatever its values.
    if (_pose && _pose->position == position && _pose->forward == forward && _pose->up == up) {
        return;
    }
    _pose = Pose{position, forward, up};
    _device.SetListenerPose(position, forward, up);
}

}  // namespace Engine
