#pragma once

#include <functional>
#include <memory>

#include "engine/Handle.h"
#include "kiln/sound/Sound.h"

namespace Engine {
class AudioClip;
}  // namespace Engine

namespace Project {

// The index into the sound manager's path formats.
enum class SoundCategory : int {
    Se = 0,
    Bgm = 1,
};

// Sound ids; the number names the resource ("Common/SE/SE001", "Common/BGM/BGM011"). The music
// has numbers of its own: a start of the same id within a tenth of a second is dropped whatever
// its category.
enum class SoundId : int {
    Gun = 1,
    GlassBreak = 2,
    Splash = 3,
    WinCue = 4,
    LoseCue = 5,
    ButtonTap = 6,
    RefusedTap = 7,
    Reload = 8,
    Refill = 9,
    // The calm track of the home view and the board select.
    HomeMusic = 11,
    // The tenser track under play.
    PlayMusic = 12,
};

// The game's side of sound: the two categories, the game's volumes and fade time, the player's
// sound switch, and the one music track. Everything goes through Kiln::SoundManager::Instance().
class SoundManager {
public:
    static constexpr float SE_VOLUME_DEFAULT = 0.5f;
    static constexpr float BGM_VOLUME_DEFAULT = 0.35f;
    static constexpr float BGM_FADE_TIME = 0.75f;

    // Made on first use.
    static SoundManager& Instance();
    // Drops the instance, so the next Instance() starts afresh (a new runtime, a test).
    static void DestroyInstance();

    // Where the player's sound switch is read. The app frame points it at the common data's
    // switch once that exists; until then sound is on.
    void SetSoundSwitch(std::function<bool()> isSoundOn) { _isSoundOn = std::move(isSoundOn); }
    bool IsSoundOn() const { return !_isSoundOn || _isSoundOn(); }
    // After the player flipped the switch: off silences every effect now and pauses the music;
    // on lets the music go on unless the game paused it (effects that were cut stay cut).
    void OnSoundSwitchChanged();
    // The app went to the background or was paused (true), or came back (false): the game's own
    // pause of the track (PauseBgm), so the switch still holds it after a comeback while off.
    void OnApplicationPause(bool paused);

    std::shared_ptr<Engine::AudioClip> PreloadSe(SoundId id);
    // With sound switched off: an inert voice that is in no pool and never makes a sound. None
    // for a suppressed duplicate or a missing clip.
    Kiln::Sound* PlaySe(SoundId id, bool loop, float pitch);

    // Fades the track in; the one already playing is cut at once. With sound switched off the
    // new track starts paused and plays once the switch comes on. Each start, stop, pause and
    // resume of a track is traced.
    void PlayBgm(SoundId id);
    void StopBgm(bool playFade);
    // The game's own pause of the track, apart from the player's switch: the track is heard only
    // while neither holds it. A track paused here stays paused through any change of the switch,
    // and resuming it with the switch off keeps it silent until the switch comes on.
    void PauseBgm(bool isPause);

    // The id of the track playing, -1 when none.
    int BgmId() const { return _bgmId; }
    Kiln::Sound* Bgm() const { return _bgm.Get(); }

private:
    // Pauses the track while the game or the switch holds it, and lets it play otherwise.
    void ApplyBgmPause();
    // A `music` trace event: the track's id and what happened to it.
    static void TraceMusic(int trackId, const char* op);

    std::function<bool()> _isSoundOn;
    Engine::Handle<Kiln::Sound> _bgm;
    int _bgmId = -1;
    bool _isBgmPaused = false;  // by PauseBgm, not by the switch
    Kiln::Sound _inertSound{nullptr};
};

}  // namespace Project
