#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioDevice.h"

namespace Desktop {

// The engine's voices as OpenAL Soft sources. A machine without sound is not an error: opening
// fails with one warning and the device stays silent, handing out no voices, so sources just keep
// their own clocks.
//
// Clips are uploaded once into OpenAL buffers (16-bit) and kept while the clip lives; a buffer
// whose clip is gone is freed once no source holds it. OpenAL is right-handed, so z is negated on
// the way in.
class OpenAlDevice final : public Engine::AudioDevice {
public:
    enum class VoiceState { Unknown, Stopped, Playing, Paused };

    // The default output, or the one named; silent when there is none.
    static std::unique_ptr<OpenAlDevice> Open(const char* deviceName = nullptr);
    // A device that mixes only when RenderLoopback asks (stereo float at `sampleRate`), so tests
    // hear exactly what was played, frame by frame, without a sound card or a clock. Silent when
    // the library cannot do loopback.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate);

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const char* Name() const override { return IsSilent() ? "openal (silent)" : "openal"; }
    bool IsSilent() const { return _context == nullptr; }
    // Loopback only: the next `frames` stereo frames, interleaved; empty otherwise.
    std::vector<float> RenderLoopback(int frames);
    VoiceState State(int voice) const;
    std::size_t BufferCount() const { return _buffers.size() + _orphans.size(); }
    std::size_t VoiceCount() const { return _voices.size(); }

    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, const Engine::AudioClip& clip, float offsetSeconds) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    void Seek(int voice, float offsetSeconds) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void SetLooping(int voice, bool looping) override;
    void SetSpatial(int voice, bool spatial, float minDistance, float maxDistance) override;
    void SetPosition(int voice, const glm::vec3& position) override;
    void SetListenerGain(float gain) override;
    void SetListenerPose(const glm::vec3& position, const glm::vec3& forward,
                         const glm::vec3& up) override;

private:
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;  // attached buffer, 0 when none
        bool spatial = false;
        glm::vec3 position{0.0f};  // kept while not spatial, for when it becomes so
    };
    struct BufferSlot {
        std::weak_ptr<const Engine::AudioClip> clip;
        unsigned buffer = 0;
    };

    OpenAlDevice() = default;
    bool StartContext(void* device, bool loopback, const int* attributes);
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    unsigned BufferFor(const Engine::AudioClip& clip);
    void Detach(Voice& voice);
    // Frees buffers of dead clips that no source holds any more.
    void CollectBuffers();
    bool BufferInUse(unsigned buffer) const;

    void* _device = nullptr;   // ALCdevice
    void* _context = nullptr;  // ALCcontext
    bool _loopback = false;
    void* _renderSamples = nullptr;  // alcRenderSamplesSOFT
    std::map<int, Voice> _voices;
    int _nextVoice = 1;
    std::map<const Engine::AudioClip*, BufferSlot> _buffers;
    std::vector<unsigned> _orphans;  // buffers of dead clips still held by a source
};

}  // namespace Desktop
