#pragma once

#include <memory>

#include "engine/Handle.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Kiln {

// One voice of the sound pool: an audio source with its fades and its recycling. The manager
// hands voices out as handles into the pool; a voice stays the caller's sound only while it is
// assigned, so callers must not keep driving a voice after they stopped it.
//
// A voice without an audio source is inert: every call on it is silent. The game hands one out
// when the player switched sound off, so callers never need to test for that case.
class Sound : public Engine::Trackable {
public:
    // A non-looping voice stays assigned this long after its clip's length, so a tail that the
    // device plays slightly behind the game clock is never cut off by a new sound.
    static constexpr float PoolRecycleDelta = 1.0f;

    explicit Sound(Engine::AudioSource* source);
    Sound(Engine::AudioSource* source, int id, std::shared_ptr<Engine::AudioClip> clip,
          double time);

    bool Used() const { return _used; }
    int Id() const { return _id; }
    // Game time in seconds; kept in double so long sessions still tell 0.1 s apart.
    double StartTime() const { return _startTime; }
    // The audio source this voice drives; none for an inert voice (or once it is destroyed).
    Engine::AudioSource* Source() const { return _source.Get(); }
    bool IsPlaying() const { return _isPlaying; }
    float TargetVolume() const { return _targetVolume; }

    // Assigns the voice to sound `id` started at game time `time`; it does not play yet.
    void OnInitialize(int id, std::shared_ptr<Engine::AudioClip> clip, double time);
    // Steps the fades and the recycling by `deltaTime` seconds of game time; only playing time
    // counts, so a paused voice holds everything.
    void OnUpdate(float deltaTime);
    // `volume` is clamped to [0, 1]; with fadeTime > 0 the voice starts silent and reaches it
    // after fadeTime seconds of playing.
    void Play(bool loop, float volume, float pitch, float fadeTime);
    // Fades out over `fadeOutTime` and then frees the voice; 0 or less frees it at once.
    void Stop(float fadeOutTime);
    void Pause();
    void Unpause();
    // Stops the source, takes its clip away and frees the voice for the next sound.
    void Release();

private:
    void SetVolume(float volume);

    Engine::Handle<Engine::AudioSource> _source;
    bool _used = false;
    int _id = 0;
    double _startTime = 0.0;
    double _playTotalTime = 0.0;
    float _clipLength = 0.0f;
    bool _isPlaying = false;
    bool _loop = false;
    float _targetVolume = 0.0f;
    float _fadeInTimer = 0.0f;
    float _fadeInTimeLength = 0.0f;
    float _fadeOutTimer = 0.0f;
    float _fadeOutTimeLength = 0.0f;
};

}  // namespace Kiln
