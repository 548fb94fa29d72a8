/*
 * Plays effects and the single music track through the Kiln sound manager. Effects leave no state
 * here, while the track is kept as a handle, an id and a pause flag. PlayBgm, PauseBgm and
 * OnSoundSwitchChanged all end in ApplyBgmPause, which merges the game's pause with the player's
 * switch.
 */
#include "game/app/SoundManager.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Trace.h"
#include "engine/audio/AudioClip.h"
#include "kiln/sound/SoundManager.h"

namespace Project {

namespace {

std::unique_ptr<SoundManager>& Storage() {
    static std::unique_ptr<SoundManager> instance;
    return instance;
}

// Sound is a service: a missing manager (a scene opened without the persistent root) makes the
// game silent with one line in the log, never a crash.
Kiln::SoundManager* Pool() {
    Kiln::SoundManager* pool = Kiln::SoundManager::Instance();
    if (pool == nullptr) {
        Engine::LogWarning("No sound manager is initialised; the sound is skipped");
    }
    return pool;
}

}  // namespace

SoundManager& SoundManager::Instance() {
    std::unique_ptr<SoundManager>& instance = Storage();
    if (instance == nullptr) {
        instance = std::make_unique<SoundManager>();
    }
    return *instance;
}

void SoundManager::DestroyInstance() {
    Storage().reset();
}

std::shared_ptr<Engine::AudioClip> SoundManager::PreloadSe(SoundId id) {
    Kiln::SoundManager* pool = Pool();
    if (pool == nullptr) {
        return nullptr;
    }
    return pool->Preload(static_cast<int>(SoundCategory::Se), static_cast<int>(id));
}

// Callers must be ready for null even with sound on. Every call silenced by the switch gets the
// same inert voice, a member that goes away with this instance.
Kiln::Sound* SoundManager::PlaySe(SoundId id, bool loop, float pitch) {
    if (!IsSoundOn()) {
        return &_inertSound;
    }
    Kiln::SoundManager* pool = Pool();
    if (pool == nullptr) {
        return nullptr;
    }
    return pool->PlaySound(static_cast<int>(SoundCategory::Se), static_cast<int>(id), loop,
                           SE_VOLUME_DEFAULT, pitch, 0.0f);
}

void SoundManager::TraceMusic(int trackId, const char* op) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime != nullptr && runtime->GetTrace().IsEnabled()) {
        runtime->GetTrace().Emit("music", {{"track", trackId}, {"op", op}});
    }
}

void SoundManager::PlayBgm(SoundId id) {
    const int bgmId = static_cast<int>(id);
    // Compares ids, not handles: asking for track 11 twice does nothing the second time and leaves
    // a pause in place. StopBgm sets the id back to -1, so 11 can then start again.
    if (bgmId == _bgmId) {
        return;
    }
    if (Kiln::Sound* bgm = _bgm.Get()) {
        bgm->Stop(0.0f);
        // Traced before the id is reset below, since the event has to name the old track.
        TraceMusic(_bgmId, "stop");
    }
    _bgm.Reset();
    _bgmId = -1;
    // A pause belongs to the track it was set on; the new one starts without it.
    _isBgmPaused = false;
    if (Kiln::SoundManager* pool = Pool()) {
        _bgm = pool->PlaySound(static_cast<int>(SoundCategory::Bgm), bgmId, true,
                               BGM_VOLUME_DEFAULT, 1.0f, BGM_FADE_TIME);
    }
    // Remembered even when nothing started, so asking for the same track again stays quiet.
    _bgmId = bgmId;
    if (_bgm.Get() != nullptr) {
        TraceMusic(bgmId, "start");
    }
    // With sound off the track starts held by the switch alone: it plays once the switch is on.
    ApplyBgmPause();
}

void SoundManager::OnSoundSwitchChanged() {
    const bool on = IsSoundOn();
    if (!on) {
        // Asks for the pool directly rather than through Pool(), so flipping the switch without a
        // sound manager logs no warning. The music is passed to ReleaseAll as the voice to spare,
        // because it is only paused and must be able to resume.
        if (Kiln::SoundManager* pool = Kiln::SoundManager::Instance()) {
            pool->ReleaseAll(_bgm.Get());
        }
    }
    ApplyBgmPause();
}

void SoundManager::OnApplicationPause(bool paused) {
    PauseBgm(paused);
}

void SoundManager::StopBgm(bool playFade) {
    if (Kiln::Sound* bgm = _bgm.Get()) {
        bgm->Stop(playFade ? BGM_FADE_TIME : 0.0f);
        TraceMusic(_bgmId, "stop");
    }
    // The handle is let go even while the fade still runs, so a later PauseBgm no longer reaches
    // the fading track.
    _bgm.Reset();
    _bgmId = -1;
    _isBgmPaused = false;
}

void SoundManager::PauseBgm(bool isPause) {
    // With no track the request is not remembered: a pause made before PlayBgm does not hold the
    // track that starts later.
    if (_bgm.Get() == nullptr) {
        return;
    }
    _isBgmPaused = isPause;
    ApplyBgmPause();
}

void SoundManager::ApplyBgmPause() {
    Kiln::Sound* bgm = _bgm.Get();
    if (bgm == nullptr) {
        return;
    }
    // Comparing the state before and after means only a real change is traced. If the game has
    // paused the track and the switch then goes off, it was already silent and no second "pause"
    // is emitted.
    const bool wasPlaying = bgm->IsPlaying();
    const bool held = _isBgmPaused || !IsSoundOn();
    if (held) {
        bgm->Pause();
    } else {
        bgm->Unpause();
    }
    if (wasPlaying != bgm->IsPlaying()) {
        TraceMusic(_bgmId, held ? "pause" : "resume");
    }
}

}  // namespace Project
