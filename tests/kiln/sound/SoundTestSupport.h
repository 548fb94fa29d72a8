#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "kiln/sound/SoundManager.h"

namespace Testing {

// A runtime with a "SoundManager" object whose pool knows the game's two path formats, and clips
// stored in code under the paths those formats give.
class SoundPoolTest : public RuntimeTest {
protected:
    static constexpr int SE = 0;
    static constexpr int BGM = 1;

    SoundPoolTest() {
        StoreClip("Common/SE/SE001", 0.5);
        StoreClip("Common/SE/SE002", 0.5);
        StoreClip("Common/SE/SE003", 0.5);
        StoreClip("Common/SE/SE004", 0.5);
        StoreClip("Common/SE/SE005", 0.5);
        StoreClip("Common/BGM/BGM001", 2.0);
        StoreClip("Common/BGM/BGM002", 2.0);
        _soundObject = Make("SoundManager");
        _pool = _soundObject->AddComponent<Kiln::SoundManager>();
        _pool->Initialize({"Common/SE/SE{0:D3}", "Common/BGM/BGM{0:D3}"});
    }

    // 1000 frames a second, so clip lengths are exact.
    void StoreClip(const std::string& path, double seconds) {
        const auto frames = static_cast<std::size_t>(std::lround(seconds * 1000.0));
        Rt().GetResources().Store<Engine::AudioClip>(
            path, Engine::AudioClip::Create(path, 1000, 1, std::vector<float>(frames, 0.1f)));
    }
    Engine::NullAudioDevice& Device() {
        return dynamic_cast<Engine::NullAudioDevice&>(Rt().GetAudio().Device());
    }
    int UsedVoices() const {
        int used = 0;
        for (std::size_t i = 0; i < _pool->VoiceCount(); ++i) {
            used += _pool->Voice(i).Used() ? 1 : 0;
        }
        return used;
    }

    Engine::SceneObject* _soundObject = nullptr;
    Kiln::SoundManager* _pool = nullptr;
};

}  // namespace Testing
