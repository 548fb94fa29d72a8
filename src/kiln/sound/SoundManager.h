#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "kiln/sound/Sound.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Kiln {

// The in-house sound manager: a pool of voices that plays sound effects and music by id.
// Clips load once per (category, id) and stay cached for the whole run; the pool starts with a
// few voices and grows (never shrinks) when a sound arrives while every voice is busy.
class SoundManager : public Engine::Component {
public:
    // Voices made up front, so the first sounds of a run add no component.
    static constexpr int RESERVE_AUDIO_SOURCE_NUM = 4;
    // A second start of the same id within this many seconds is dropped: a burst of taps must
    // not stack up copies of one sound.
    static constexpr float DuplicatePlayDelta = 0.1f;

    struct AudioClipKey {
        int category = 0;
        int id = 0;
        friend auto operator<=>(const AudioClipKey&, const AudioClipKey&) = default;
    };

    // The manager that Initialize last made current; none before that and once it is gone.
    static SoundManager* Instance();

    // `resourcePathFormats[category]` turns a sound id into its resource path.
    void Initialize(const std::vector<std::string>& resourcePathFormats);

    // The clip of (category, id), loaded on first use; none when there is no such resource (not
    // remembered, so a later call tries again). A category without a path format throws
    // std::out_of_range.
    std::shared_ptr<Engine::AudioClip> Preload(int category, int id);
    // The voice now playing the sound, or none: a start of the same id less than
    // DuplicatePlayDelta ago (in any category), or no clip.
    Sound* PlaySound(int category, int id, bool loop, float volume, float pitch, float fadeTime);
    // Stops and frees every voice at once except `keep` (none: every voice), for a sound switch
    // that must silence what is playing now.
    void ReleaseAll(const Sound* keep = nullptr);

    // The voices in creation order.
    std::size_t VoiceCount() const { return _audioSourcePool.size(); }
    Sound& Voice(std::size_t index) const { return *_audioSourcePool.at(index); }

protected:
    void Update() override;

private:
    Sound& AddVoice();

    static Engine::Handle<SoundManager>& CurrentInstance();

    std::vector<std::string> _categoryPathFormats;
    std::map<AudioClipKey, std::shared_ptr<Engine::AudioClip>> _audioClips;
    // Voices live on the heap so the handles given out stay put while the pool grows.
    std::vector<std::unique_ptr<Sound>> _audioSourcePool;
};

}  // namespace Kiln
