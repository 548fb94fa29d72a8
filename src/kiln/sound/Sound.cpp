/*
 * Drives one pooled audio source through assignment, playing, fading and release. OnInitialize
 * claims the voice and clears old timing, Play sets the level and arms the fade-in, and OnUpdate
 * then advances the timers until a fade-out or the clip's length frees the voice. Release is the
 * one place that clears the used flag, which is what the pool looks at when it needs a free voice.
 */
#include "kiln/sound/Sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Kiln {

Sound::Sound(Engine::AudioSource* source) : _source(source) {}

Sound::Sound(Engine::AudioSource* source, int id, std::shared_ptr<Engine::AudioClip> clip,
             double time)
    : _source(source) {
    OnInitialize(id, std::move(clip), time);
}

void Sound::OnInitialize(int id, std::shared_ptr<Engine::AudioClip> clip, double time) {
    _used = true;
    _id = id;
    // Read before the clip is moved into the source. Without a clip the length is zero, so only
    // PoolRecycleDelta of playing time holds a non-looping voice.
    _clipLength = clip != nullptr ? static_cast<float>(clip->Length()) : 0.0f;
    if (Engine::AudioSource* source = Source()) {
        source->SetClip(std::move(clip));
    }
    _startTime = time;
    _playTotalTime = 0.0;
    _isPlaying = false;
    // A recycled voice may have been freed in the middle of a fade-out; the new sound must not
    // inherit it and be cut off by the old sound's fade.
    _fadeInTimer = 0.0f;
    _fadeInTimeLength = 0.0f;
    _fadeOutTimer = 0.0f;
    _fadeOutTimeLength = 0.0f;
}

// Changes the source's level only; _targetVolume stays as the full level that both fades scale
// from.
void Sound::SetVolume(float volume) {
    if (Engine::AudioSource* source = Source()) {
        source->SetVolume(volume);
    }
}

void Sound::Play(bool loop, float volume, float pitch, float fadeTime) {
    Engine::AudioSource* source = Source();
    if (source == nullptr) {
        return;
    }
    _loop = loop;
    source->SetLoop(loop);
    // NaN would pass through clamp unchanged, so it is turned into silence first.
    _targetVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    source->SetVolume(fadeTime > 0.0f ? 0.0f : _targetVolume);
    source->SetPitch(pitch);
    // Zero or less leaves the fade-in branch of OnUpdate unused, which also keeps its division
    // away from a zero length.
    _fadeInTimer = fadeTime;
    _fadeInTimeLength = fadeTime;
    source->Play();
    _isPlaying = true;
}

void Sound::OnUpdate(float deltaTime) {
    if (Source() == nullptr) {
        return;
    }
    if (_isPlaying) {
        _playTotalTime += deltaTime;
        if (_fadeInTimer > 0.0f) {
            _fadeInTimer = std::max(_fadeInTimer - deltaTime, 0.0f);
            // For a 2 s fade to 0.8, after 0.5 s the timer is 1.5 and the volume (2 - 1.5) / 2 *
            // 0.8 = 0.2.
            SetVolume((_fadeInTimeLength - _fadeInTimer) / _fadeInTimeLength * _targetVolume);
        }
        // Runs after the fade-in, so when both run in one frame the fade-out's volume wins.
        if (_fadeOutTimer > 0.0f) {
            _fadeOutTimer = std::max(_fadeOutTimer - deltaTime, 0.0f);
            SetVolume((1.0f - (_fadeOutTimeLength - _fadeOutTimer) / _fadeOutTimeLength) *
                      _targetVolume);
            if (_fadeOutTimer <= 0.0f) {
                Release();
            }
        }
    }
    // A 2.5 s clip frees its voice after 3.5 s of playing. A fade-out that ended just above has
    // already cleared _used, so the voice is not released twice.
    if (_used && !_loop && _playTotalTime >= static_cast<double>(_clipLength) + PoolRecycleDelta) {
        Release();
    }
}

void Sound::Stop(float fadeOutTime) {
    if (fadeOutTime > 0.0f) {
        // Only arms the timer; the voice stays used until OnUpdate has run the fade down to zero.
        _fadeOutTimer = fadeOutTime;
        _fadeOutTimeLength = fadeOutTime;
        return;
    }
    Release();
}

void Sound::Pause() {
    if (Engine::AudioSource* source = Source()) {
        source->Pause();
        // _used stays set, so the pool cannot give a paused voice to another sound.
        _isPlaying = false;
    }
}

void Sound::Unpause() {
    if (Engine::AudioSource* source = Source()) {
        source->UnPause();
        _isPlaying = true;
    }
}

void Sound::Release() {
    if (Engine::AudioSource* source = Source()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    _used = false;
    _isPlaying = false;
}

}  // namespace Kiln
