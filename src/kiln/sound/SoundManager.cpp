#include "kiln/sound/SoundManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "kiln/sound/ResourcePathFormat.h"

namespace Kiln {

namespace {
// Frame times add up with rounding errors; starts that are meant to be a full DuplicatePlayDelta
// apart must not be dropped for a few ulps.
constexpr double TIME_TOLERANCE = 1e-6;
}  // namespace

Engine::Handle<SoundManager>& SoundManager::CurrentInstance() {
    // A weak handle, so a manager that went away with its runtime reads as none instead of
    // dangling.
    static Engine::Handle<SoundManager> instance;
    return instance;
}

SoundManager* SoundManager::Instance() {
    return CurrentInstance().Get();
}

void SoundManager::Initialize(const std::vector<std::string>& resourcePathFormats) {
    CurrentInstance() = Engine::Handle<SoundManager>(this);
    _audioClips.clear();
    // A second Initialize must not leave the old voices' sources sounding on the object.
    for (const auto& voice : _audioSourcePool) {
        if (Engine::AudioSource* source = voice->Source()) {
            voice->Release();
            GetRuntime().Destroy(source);
        }
    }
    _audioSourcePool.clear();
    _categoryPathFormats = resourcePathFormats;
    for (int i = 0; i < RESERVE_AUDIO_SOURCE_NUM; ++i) {
        AddVoice();
    }
}

Sound& SoundManager::AddVoice() {
    auto* source = Object().AddComponent<Engine::AudioSource>();
    _audioSourcePool.push_back(std::make_unique<Sound>(source));
    return *_audioSourcePool.back();
}

std::shared_ptr<Engine::AudioClip> SoundManager::Preload(int category, int id) {
    const AudioClipKey key{category, id};
    if (auto it = _audioClips.find(key); it != _audioClips.end()) {
        return it->second;
    }
    if (category < 0 || static_cast<std::size_t>(category) >= _categoryPathFormats.size()) {
        throw std::out_of_range(fmt::format("sound category {} has no path format ({} known)",
                                            category, _categoryPathFormats.size()));
    }
    const std::string path = FormatResourcePath(_categoryPathFormats[category], id);
    std::shared_ptr<Engine::AudioClip> clip =
        GetRuntime().GetResources().Load<Engine::AudioClip>(path);
    if (clip != nullptr) {
        _audioClips[key] = clip;
    }
    return clip;
}

Sound* SoundManager::PlaySound(int category, int id, bool loop, float volume, float pitch,
                               float fadeTime) {
    const double now = GetRuntime().GetTime().TimeSinceStart();
    for (const auto& voice : _audioSourcePool) {
        // The category is not compared: the ids share one space across categories.
        if (voice->Used() && voice->Id() == id &&
            now - voice->StartTime() < DuplicatePlayDelta - TIME_TOLERANCE) {
            return nullptr;
        }
    }
    std::shared_ptr<Engine::AudioClip> clip = Preload(category, id);
    if (clip == nullptr) {
        return nullptr;
    }
    Sound* chosen = nullptr;
    for (const auto& voice : _audioSourcePool) {
        if (!voice->Used()) {
            chosen = voice.get();
            break;
        }
    }
    if (chosen == nullptr) {
        chosen = &AddVoice();
    }
    chosen->OnInitialize(id, std::move(clip), now);
    chosen->Play(loop, volume, pitch, fadeTime);
    return chosen;
}

void SoundManager::ReleaseAll(const Sound* keep) {
    for (const auto& voice : _audioSourcePool) {
        if (voice->Used() && voice.get() != keep) {
            voice->Release();
        }
    }
}

void SoundManager::Update() {
    const float deltaTime = GetRuntime().GetTime().DeltaTime();
    for (const auto& voice : _audioSourcePool) {
        if (voice->Used()) {
            voice->OnUpdate(deltaTime);
        }
    }
}

}  // namespace Kiln
