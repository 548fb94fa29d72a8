#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/audio/AudioDevice.h"

namespace Engine {

class AudioClip;
class AudioSystem;

// Plays a clip from its object. The source keeps its own clock: the time advances in LateUpdate
// by the unscaled frame time times the pitch, so a paused game (time scale 0) still hears its
// music, and a looping source wraps while a non-looping one stops by itself at the end of its
// clip. The device only mirrors that state; IsPlaying() and Time() never ask it.
//
// While the app is in the background every sound of the source is paused on the device and the
// clock stands still; both continue when the app comes back. Deactivating the object does not
// silence it: its voice plays on, and the clock catches up with it when the object is back.
class AudioSource : public Component {
public:
    // A tenth of normal speed up to four times: beyond that a clip is noise, and OpenAL
    // implementations differ in what they accept.
    static constexpr float MIN_PITCH = 0.1f;
    static constexpr float MAX_PITCH = 4.0f;
    static constexpr float DEFAULT_MIN_DISTANCE = 1.0f;
    static constexpr float DEFAULT_MAX_DISTANCE = 500.0f;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Changing the clip stops what the source was playing (its one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    // 0..1; values outside are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // MIN_PITCH..MAX_PITCH; values outside are clamped.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    // Silences the source without stopping its clock.
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    // Plays the clip when the source wakes (set it before Awake, in a template or under a
    // Runtime::ConstructionScope).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    // A spatial source sounds from its object's position, fading between the two distances; a
    // plain one (the default) plays at the listener, for music and interface sounds.
    bool Spatial() const { return _spatial; }
    void SetSpatial(bool spatial);
    float MinDistance() const { return _minDistance; }
    float MaxDistance() const { return _maxDistance; }
    void SetDistanceRange(float minDistance, float maxDistance);

    // Starts the clip from the beginning, also when it was playing or paused.
    void Play();
    // Pause and UnPause hold and continue every sound of the source, keeping the time.
    void Pause();
    void UnPause();
    // Stops the clip and the one-shots; the time goes back to 0.
    void Stop();
    // True while the clip plays and is not paused.
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    // Seconds into the clip. Setting it moves a playing or paused source; a stopped source keeps
    // 0 (Play always starts from the beginning). Looping sources wrap the value, others clamp it,
    // and a time at or past the end of a non-looping clip stops it.
    float Time() const { return static_cast<float>(_time); }
    void SetTime(float seconds);

    // Plays `clip` once over whatever the source plays, at volume * volumeScale (0..1), with the
    // source's pitch and place; it does not touch Time() or IsPlaying(). A one-shot started while
    // the source is paused waits for UnPause.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    int OneShotCount() const { return static_cast<int>(_oneShots.size()); }

    // The device voice of the clip; AudioDevice::NO_VOICE before the first Play.
    int Voice() const { return _voice; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDetach() override;

private:
    struct OneShot {
        int voice;
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        double elapsed = 0.0;
    };

    AudioSystem& Audio() const;
    AudioDevice& Device() const;
    double Now() const;
    float Gain() const { return _mute ? 0.0f : _volume; }
    bool Sounding() const { return !_paused && !_heldByApp; }
    // Brings the clock up to now; every change of state calls it first so the time before the
    // change is counted at the old settings.
    void AdvanceClock();
    void ReachEnd();
    int NewVoice(float gain, bool looping);
    bool EnsureVoice();
    void StopClip();
    void DropOneShots();
    void PauseVoices();
    void ResumeVoices();
    void ReleaseAppHold();
    void ForEachVoice(const auto& action);
    void SendPositions(bool force);

    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _mute = false;
    bool _playOnAwake = false;
    bool _spatial = false;
    float _minDistance = DEFAULT_MIN_DISTANCE;
    float _maxDistance = DEFAULT_MAX_DISTANCE;

    bool _playing = false;       // the clip is started (maybe paused)
    bool _paused = false;        // paused by Pause()
    bool _heldByApp = false;     // paused on the device because the app went to the background
    bool _voiceStarted = false;  // the device may still be sounding the clip
    double _time = 0.0;
    double _clockMark = 0.0;  // unscaled engine time the clock was last brought up to
    int _voice = AudioDevice::NO_VOICE;
    std::vector<OneShot> _oneShots;
    std::optional<glm::vec3> _sentPosition;
    bool _warnedNoVoice = false;
};

}  // namespace Engine
