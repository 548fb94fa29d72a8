#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class AudioDevice;
class AudioListener;

// The runtime's audio: the device the sources play on, the master volume, and the listeners.
class AudioSystem {
public:
    explicit AudioSystem(AudioDevice& device);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioDevice& Device() { return _device; }

    // 0..1 over everything that plays; what AudioListener::SetVolume sets.
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // AudioDevice::NO_VOICE when the device has run out.
    int CreateVoice();
    void DestroyVoice(int voice);
    int LiveVoiceCount() const { return _liveVoices; }

    // Listeners register while they exist; the first one that is active and enabled hears.
    void RegisterListener(AudioListener& listener);
    void UnregisterListener(AudioListener& listener);
    AudioListener* ActiveListener() const;
    // Sent to the device only when it differs from what the device has.
    void SetListenerPose(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

private:
    AudioDevice& _device;
    float _masterVolume = 1.0f;
    int _liveVoices = 0;
    std::vector<AudioListener*> _listeners;
    struct Pose {
        glm::vec3 position;
        glm::vec3 forward;
        glm::vec3 up;
    };
    std::optional<Pose> _pose;
};

}  // namespace Engine
