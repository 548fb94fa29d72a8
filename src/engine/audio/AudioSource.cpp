/*
 * Plays one main clip and any number of overlapping one-shots, keeping time itself and mirroring
 * each change onto device voices. The main clip reuses one voice, made at the first Play, while
 * each one-shot has its own voice until it ends. AdvanceClock moves both kinds forward from
 * _clockMark, so methods that change speed, looping or position call it before they touch the
 * state. Two independent holds, _paused and _heldByApp, can silence the source, and voices run
 * only while neither is set.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

AudioSystem& AudioSource::Audio() const {
    return GetRuntime().GetAudio();
}
AudioDevice& AudioSource::Device() const {
    return GetRuntime().GetAudio().Device();
}
double AudioSource::Now() const {
    return GetRuntime().GetTime().UnscaledTime();
}

// The second argument is the voice's own volume scale, 1 for the main clip. At a gain of 0.5, a
// one-shot started with scale 0.5 is sent 0.25.
void AudioSource::ForEachVoice(const auto& action) {
    if (_voice != AudioDevice::NO_VOICE) {
        action(_voice, 1.0f);
    }
    for (const OneShot& shot : _oneShots) {
        action(shot.voice, shot.volumeScale);
    }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) {
        return;
    }
    AdvanceClock();
    // The device must let go of the old clip before the source drops its reference, because a clip
    // has to outlive its use by a voice.
    StopClip();
    _clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) {
        return;
    }
    // Time up to now wraps or ends under the old setting; switching first could wrap a clip that
    // had already reached its end.
    AdvanceClock();
    _loop = loop;
    if (_voice != AudioDevice::NO_VOICE) {
        Device().SetLooping(_voice, loop);
    }
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) {
        LogWarning("AudioSource on '{}': volume NaN ignored", Object().Name());
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
    const float gain = Gain();
    ForEachVoice([&](int voice, float scale) { Device().SetGain(voice, gain * scale); });
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) {
        return;
    }
    _mute = mute;
    const float gain = Gain();
    ForEachVoice([&](int voice, float scale) { Device().SetGain(voice, gain * scale); });
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) {
        LogWarning("AudioSource on '{}': pitch NaN ignored", Object().Name());
        return;
    }
    AdvanceClock();
    _pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    ForEachVoice([&](int voice, float) { Device().SetPitch(voice, _pitch); });
}

void AudioSource::SetSpatial(bool spatial) {
    if (spatial == _spatial) {
        return;
    }
    _spatial = spatial;
    ForEachVoice([&](int voice, float) {
        Device().SetSpatial(voice, _spatial, _minDistance, _maxDistance);
    });
    // Forced, so voices that have just become spatial get a position at once; for a plain source
    // this just clears the remembered one.
    SendPositions(true);
}

void AudioSource::SetDistanceRange(float minDistance, float maxDistance) {
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance)) {
        LogWarning("AudioSource on '{}': distance range {}..{} ignored", Object().Name(),
                   minDistance, maxDistance);
        return;
    }
    // Zero would divide by zero in the usual fall-off formulas.
    _minDistance = std::max(minDistance, 0.01f);
    // The far distance never falls below the near one: a range of 10..5 becomes 10..10.
    _maxDistance = std::max(maxDistance, _minDistance);
    if (_spatial) {
        ForEachVoice([&](int voice, float) {
            Device().SetSpatial(voice, true, _minDistance, _maxDistance);
        });
    }
}

void AudioSource::Play() {
    if (_clip == nullptr) {
        LogWarning("AudioSource on '{}' has no clip; Play does nothing", Object().Name());
        return;
    }
    AdvanceClock();
    _playing = true;
    _time = 0.0;
    _clockMark = Now();
    // Play also lifts a pause, which covers the one-shots too, so they are resumed here. The main
    // voice needs no Resume because the device's Play replaces whatever it was paused on.
    if (_paused) {
        _paused = false;
        if (!_heldByApp) {
            for (const OneShot& shot : _oneShots) {
                Device().Resume(shot.voice);
            }
        }
    }
    // Without a voice the clip still counts as playing, and its clock runs silently to the end.
    if (EnsureVoice()) {
        Device().Play(_voice, *_clip, 0.0f);
        _voiceStarted = true;
        // The device starts a voice sounding, so in the background it is paused again at once;
        // ReleaseAppHold resumes it later.
        if (_heldByApp) {
            Device().Pause(_voice);
        }
    }
}

void AudioSource::Pause() {
    // Catching up first may end the clip or the last one-shot, in which case there is nothing left
    // to pause.
    AdvanceClock();
    if (_paused || (!_playing && _oneShots.empty())) {
        return;
    }
    _paused = true;
    // While the app holds the source its voices are already paused, so recording the flag is
    // enough.
    if (!_heldByApp) {
        PauseVoices();
    }
}

void AudioSource::UnPause() {
    if (!_paused) {
        return;
    }
    _paused = false;
    // Moving the mark to now leaves the paused stretch out of the next AdvanceClock.
    _clockMark = Now();
    if (!_heldByApp) {
        ResumeVoices();
    }
}

// One-shot voices are destroyed, but the main voice is kept with its settings for the next Play.
void AudioSource::Stop() {
    StopClip();
    DropOneShots();
    _paused = false;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) {
        LogWarning("AudioSource on '{}': time {} ignored", Object().Name(), seconds);
        return;
    }
    AdvanceClock();
    if (!_playing) {
        return;
    }
    const double length = _clip->Length();
    double time = seconds;
    // With a looping clip of 3 seconds, 7 becomes 1. fmod keeps the sign, so -1 stays -1 and the
    // added length makes it 2.
    if (_loop && length > 0.0) {
        time = std::fmod(time, length);
        if (time < 0.0) {
            time += length;
        }
    } else if (time >= length) {
        // StopClip and not ReachEnd, since the device may still be in the middle of the clip and
        // has to be told.
        StopClip();
        return;
    } else {
        time = std::max(time, 0.0);
    }
    _time = time;
    _clockMark = Now();
    if (_voice != AudioDevice::NO_VOICE) {
        Device().Seek(_voice, static_cast<float>(time));
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (clip == nullptr) {
        LogWarning("AudioSource on '{}': PlayOneShot without a clip does nothing", Object().Name());
        return;
    }
    if (std::isnan(volumeScale)) {
        LogWarning("AudioSource on '{}': one-shot volume NaN ignored", Object().Name());
        return;
    }
    // This also brings _clockMark to now, so the new one-shot is not charged for time before it
    // started.
    AdvanceClock();
    volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    const int voice = NewVoice(Gain() * volumeScale, false);
    if (voice == AudioDevice::NO_VOICE) {
        return;
    }
    Device().Play(voice, *clip, 0.0f);
    // The voice is already sounding after Play, so a source on hold pauses it straight away.
    if (!Sounding()) {
        Device().Pause(voice);
    }
    // The entry holds a reference to the clip, which keeps it alive for as long as the voice may
    // be playing it.
    _oneShots.push_back({voice, std::move(clip), volumeScale});
}

void AudioSource::Awake() {
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::LateUpdate() {
    // A source that was inactive when the app came back missed the call; catch up here.
    if (_heldByApp && !GetRuntime().GetApplication().IsPaused()) {
        ReleaseAppHold();
    }
    AdvanceClock();
    SendPositions(false);
}

void AudioSource::OnApplicationPause(bool paused) {
    if (paused) {
        AdvanceClock();
        // A repeated pause call changes nothing. If the source was already paused by Pause, the
        // voices are left as they are and just the hold is recorded.
        if (!_heldByApp) {
            _heldByApp = true;
            if (!_paused) {
                PauseVoices();
            }
        }
    } else {
        ReleaseAppHold();
    }
}

void AudioSource::OnDetach() {
    DropOneShots();
    if (_voice != AudioDevice::NO_VOICE) {
        // Voices go back through AudioSystem, not straight to the device, so its live count stays
        // right.
        Audio().DestroyVoice(_voice);
        _voice = AudioDevice::NO_VOICE;
    }
    _playing = false;
    _voiceStarted = false;
}

void AudioSource::AdvanceClock() {
    const double now = Now();
    const double elapsed = (now - _clockMark) * _pitch;
    // The mark moves even when the source is on hold, so held time is discarded and not added
    // later. Half a second at pitch 2 gives an elapsed time of 1 second.
    _clockMark = now;
    if (elapsed <= 0.0 || !Sounding()) {
        return;
    }
    if (_playing) {
        _time += elapsed;
        const double length = _clip->Length();
        if (_time >= length) {
            // A looping clip of 3 seconds at 2.9 that advances by 0.2 lands on 0.1; fmod also
            // covers a step of several loops. A clip of zero length cannot wrap, so it ends even
            // when looping.
            if (_loop && length > 0.0) {
                _time = std::fmod(_time, length);
            } else {
                ReachEnd();
            }
        }
    }
    // Finished one-shots give their voices back; the device has stopped them by itself.
    std::erase_if(_oneShots, [&](OneShot& shot) {
        shot.elapsed += elapsed;
        if (shot.elapsed < shot.clip->Length()) {
            return false;
        }
        Audio().DestroyVoice(shot.voice);
        return true;
    });
}

void AudioSource::ReachEnd() {
    // No Stop to the device: it ends the clip on its own, and after a hitch its playback may be
    // slightly behind this clock; cutting it would clip the tail.
    _playing = false;
    // _voiceStarted stays true, so a later StopClip still sends Stop and can silence a tail that
    // is sounding.
    _time = 0.0;
}

int AudioSource::NewVoice(float gain, bool looping) {
    const int voice = Audio().CreateVoice();
    if (voice == AudioDevice::NO_VOICE) {
        // Warns once per source, however many sounds fail to get a voice.
        if (!_warnedNoVoice) {
            _warnedNoVoice = true;
            LogWarning("AudioSource on '{}': the audio device has no free voice; it stays silent",
                       Object().Name());
        }
        return voice;
    }
    // A new voice has the device defaults; only what differs is sent.
    AudioDevice& device = Device();
    if (gain != 1.0f) {
        device.SetGain(voice, gain);
    }
    if (_pitch != 1.0f) {
        device.SetPitch(voice, _pitch);
    }
    if (looping) {
        device.SetLooping(voice, true);
    }
    if (_spatial) {
        device.SetSpatial(voice, true, _minDistance, _maxDistance);
        device.SetPosition(voice, GetTransform().Position());
    }
    return voice;
}

// If no voice was free, the next Play tries again, since _voice is still NO_VOICE.
bool AudioSource::EnsureVoice() {
    if (_voice == AudioDevice::NO_VOICE) {
        _voice = NewVoice(Gain(), _loop);
    }
    return _voice != AudioDevice::NO_VOICE;
}

void AudioSource::StopClip() {
    if (_voiceStarted && _voice != AudioDevice::NO_VOICE) {
        Device().Stop(_voice);
    }
    _voiceStarted = false;
    _playing = false;
    _time = 0.0;
}

void AudioSource::DropOneShots() {
    for (const OneShot& shot : _oneShots) {
        Audio().DestroyVoice(shot.voice);
    }
    _oneShots.clear();
}

void AudioSource::PauseVoices() {
    if (_playing && _voice != AudioDevice::NO_VOICE) {
        Device().Pause(_voice);
    }
    for (const OneShot& shot : _oneShots) {
        Device().Pause(shot.voice);
    }
}

void AudioSource::ResumeVoices() {
    // A clip that has ended by the clock is skipped; its voice has nothing to continue.
    if (_playing && _voice != AudioDevice::NO_VOICE) {
        Device().Resume(_voice);
    }
    for (const OneShot& shot : _oneShots) {
        Device().Resume(shot.voice);
    }
}

void AudioSource::ReleaseAppHold() {
    if (!_heldByApp) {
        return;
    }
    _heldByApp = false;
    // The time spent in the background must not count, so the clock restarts from here before any
    // voice resumes.
    _clockMark = Now();
    if (!_paused) {
        ResumeVoices();
    }
}

void AudioSource::SendPositions(bool force) {
    if (!_spatial) {
        // Forgetting the position makes the next spatial update send one, as an empty optional
        // equals no position.
        _sentPosition.reset();
        return;
    }
    const glm::vec3 position = GetTransform().Position();
    if (!force && _sentPosition == position) {
        return;
    }
    _sentPosition = position;
    ForEachVoice([&](int voice, float) { Device().SetPosition(voice, position); });
}

}  // namespace Engine
