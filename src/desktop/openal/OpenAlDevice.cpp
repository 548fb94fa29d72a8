/*
 * Plays audio clips through OpenAL, with one source per voice and one buffer shared by the voices
 * that play the same clip. Voices go by integer ids, and calls with an unknown id have no effect,
 * so a device that could not start stays silent without special care from its callers. Buffers are
 * keyed by clip address, with a weak pointer to tell when the clip is gone. CollectBuffers then
 * deletes the buffer or, while a voice still holds it, moves it to the orphans until a later
 * collection.
 */
#include "desktop/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desktop/openal/AlLoopback.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"

namespace Desktop {

namespace {
ALCdevice* AsDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}
ALCcontext* AsContext(void* context) {
    return static_cast<ALCcontext*>(context);
}
}  // namespace

// Returns a device object even when no output can be opened; it then has no context, and
// CreateVoice answers NO_VOICE. A null name asks OpenAL for its default output.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(const char* deviceName) {
    std::unique_ptr<OpenAlDevice> device(new OpenAlDevice());
    ALCdevice* output = alcOpenDevice(deviceName);
    if (output == nullptr) {
        Engine::LogWarning("No audio output{}{}; the game runs silent",
                           deviceName != nullptr ? " named " : "",
                           deviceName != nullptr ? deviceName : "");
        return device;
    }
    if (!device->StartContext(output, false, nullptr)) {
        // StartContext keeps the handle only on success, so after a failure it is still to be
        // closed here.
        alcCloseDevice(output);
    }
    return device;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate) {
    std::unique_ptr<OpenAlDevice> device(new OpenAlDevice());
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    ALCdevice* output = openLoopback != nullptr ? openLoopback(nullptr) : nullptr;
    if (output == nullptr || render == nullptr) {
        Engine::LogWarning("OpenAL cannot mix into memory here; the loopback device is silent");
        return device;
    }
    // Pairs of key and value, ended by a 0. A loopback device has no hardware format to go by, so
    // layout, sample type and rate must be named; RenderLoopback counts on two floats per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    device->_renderSamples = reinterpret_cast<void*>(render);
    if (!device->StartContext(output, true, attributes)) {
        alcCloseDevice(output);
    }
    return device;
}

// Stores the handles only once the context exists and is current, so a non-null _context marks a
// working device for the other methods.
bool OpenAlDevice::StartContext(void* output, bool loopback, const int* attributes) {
    ALCcontext* context = alcCreateContext(AsDevice(output), attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        Engine::LogWarning("The audio output cannot be started; the game runs silent");
        return false;
    }
    _device = output;
    _context = context;
    _loopback = loopback;
    // Full gain up to the near distance, inverse fall-off beyond, none past the far distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

// Takes things down in order of dependence: sources before buffers, because OpenAL refuses to
// delete a buffer that a source holds, then the context, then the device.
OpenAlDevice::~OpenAlDevice() {
    if (_context == nullptr) {
        return;
    }
    // The deletions below act on the current context, so it has to be this device's own.
    alcMakeContextCurrent(AsContext(_context));
    for (auto& [id, voice] : _voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (auto& [clip, slot] : _buffers) {
        alDeleteBuffers(1, &slot.buffer);
    }
    for (unsigned buffer : _orphans) {
        alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(_context));
    alcCloseDevice(AsDevice(_device));
}

// Mixes the next stretch of sound into memory: 480 frames give 960 floats, left and right
// alternating. A loopback device advances only as samples are asked for, so these calls also drive
// playback time.
std::vector<float> OpenAlDevice::RenderLoopback(int frames) {
    if (!_loopback || _context == nullptr || frames <= 0) {
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2, 0.0f);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_renderSamples)(AsDevice(_device), samples.data(),
                                                             frames);
    return samples;
}

OpenAlDevice::Voice* OpenAlDevice::Find(int voice) {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

const OpenAlDevice::Voice* OpenAlDevice::Find(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

OpenAlDevice::VoiceState OpenAlDevice::State(int voice) const {
    const Voice* v = Find(voice);
    if (v == nullptr) {
        return VoiceState::Unknown;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_PAUSED:
            return VoiceState::Paused;
        // Also covers a source that has never played, which OpenAL reports as AL_INITIAL.
        default:
            return VoiceState::Stopped;
    }
}

int OpenAlDevice::CreateVoice() {
    if (_context == nullptr) {
        return NO_VOICE;
    }
    // Clears an error left by an earlier call, which would otherwise pass for a failure of
    // alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        return NO_VOICE;  // out of sources
    }
    // A new voice is not spatial: it plays at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Ids count up and are not handed out again, so an old id finds nothing rather than another
    // sound's voice.
    const int id = _nextVoice++;
    _voices[id] = Voice{source, 0, false, glm::vec3(0.0f)};
    return id;
}

void OpenAlDevice::DestroyVoice(int voice) {
    Voice* v = Find(voice);
    if (v == nullptr) {
        return;
    }
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    alDeleteSources(1, &v->source);
    // The voice leaves the map before the collection, so its buffer no longer counts as in use and
    // can go if the clip is gone.
    _voices.erase(voice);
    CollectBuffers();
}

// Goes by the voices' own records, not by OpenAL, so a change of a source's buffer must be matched
// in Voice::buffer.
bool OpenAlDevice::BufferInUse(unsigned buffer) const {
    return std::any_of(_voices.begin(), _voices.end(),
                       [buffer](const auto& entry) { return entry.second.buffer == buffer; });
}

// Stops first, because OpenAL does not let a playing or paused source change its buffer.
void OpenAlDevice::Detach(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.buffer = 0;
}

// Frees the buffers of dead clips in three steps whose order matters: finished voices let go, then
// the dead clips' slots leave the map, then orphans that no voice holds are deleted. A voice still
// playing or paused on a dead clip keeps its buffer and can be heard to the end.
void OpenAlDevice::CollectBuffers() {
    // A voice that ran to the end of a clip that is gone now lets go of its buffer.
    for (auto& entry : _voices) {
        Voice& voice = entry.second;
        if (voice.buffer == 0) {
            continue;
        }
        const unsigned buffer = voice.buffer;
        // An orphaned buffer has no slot in the map any more, so it counts as not alive too.
        const bool alive =
            std::any_of(_buffers.begin(), _buffers.end(), [buffer](const auto& slot) {
                return slot.second.buffer == buffer && !slot.second.clip.expired();
            });
        if (!alive && State(entry.first) == VoiceState::Stopped) {
            Detach(voice);
        }
    }
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.clip.expired()) {
            if (BufferInUse(it->second.buffer)) {
                _orphans.push_back(it->second.buffer);
            } else {
                alDeleteBuffers(1, &it->second.buffer);
            }
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
    // Reaches orphans of earlier collections as well, whose voices may have let go since.
    std::erase_if(_orphans, [this](unsigned buffer) {
        if (BufferInUse(buffer)) {
            return false;
        }
        alDeleteBuffers(1, &buffer);
        return true;
    });
}

// Returns the clip's buffer, uploading it on first use, or 0 when OpenAL refuses it. A refusal is
// not stored, so the next Play of that clip tries again.
unsigned OpenAlDevice::BufferFor(const Engine::AudioClip& clip) {
    auto it = _buffers.find(&clip);
    if (it != _buffers.end() && !it->second.clip.expired()) {
        return it->second.buffer;
    }
    CollectBuffers();  // a dead clip's slot at this address goes first
    std::vector<std::int16_t> pcm(clip.Samples().size());
    std::transform(clip.Samples().begin(), clip.Samples().end(), pcm.begin(), [](float s) {
        // Clamping before scaling makes loud samples flatten instead of wrapping round: 1.5
        // becomes 32767, 0.5 becomes 16384 and -1 becomes -32767.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    // Starts from a clean error state, so that the check below speaks for this upload alone.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Engine::LogWarning("OpenAL refused the clip '{}'; it plays silent", clip.Name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The clip must be owned by a shared_ptr: otherwise weak_from_this gives an empty pointer and
    // the slot counts as dead from the start.
    _buffers[&clip] = BufferSlot{clip.weak_from_this(), buffer};
    return buffer;
}

void OpenAlDevice::Play(int voice, const Engine::AudioClip& clip, float offsetSeconds) {
    Voice* v = Find(voice);
    if (v == nullptr) {
        return;
    }
    // The voice still holds its previous buffer here. If that clip is gone, a collection inside
    // BufferFor may orphan the buffer, and a later one frees it.
    const unsigned buffer = BufferFor(clip);
    Detach(*v);
    // The voice is already detached, so a refused clip still cuts off what was playing before.
    if (buffer == 0) {
        return;
    }
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->buffer = buffer;
    // Set after the buffer is attached and before the start, so that playback begins at the
    // offset.
    alSourcef(v->source, AL_SEC_OFFSET, std::max(offsetSeconds, 0.0f));
    alSourcePlay(v->source);
}

void OpenAlDevice::Pause(int voice) {
    if (Voice* v = Find(voice); v != nullptr && State(voice) == VoiceState::Playing) {
        alSourcePause(v->source);
    }
}

void OpenAlDevice::Resume(int voice) {
    // Only a paused voice goes on: one that finished its clip must not start it over.
    if (Voice* v = Find(voice); v != nullptr && State(voice) == VoiceState::Paused) {
        alSourcePlay(v->source);
    }
}

// Detaches instead of merely stopping, so that a dead clip's buffer can be freed at once. Resume
// and Seek then do nothing until the next Play.
void OpenAlDevice::Stop(int voice) {
    if (Voice* v = Find(voice)) {
        Detach(*v);
        CollectBuffers();
    }
}

void OpenAlDevice::Seek(int voice, float offsetSeconds) {
    if (Voice* v = Find(voice); v != nullptr && v->buffer != 0) {
        alSourcef(v->source, AL_SEC_OFFSET, std::max(offsetSeconds, 0.0f));
    }
}

void OpenAlDevice::SetGain(int voice, float gain) {
    if (Voice* v = Find(voice)) {
        alSourcef(v->source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }
}

void OpenAlDevice::SetPitch(int voice, float pitch) {
    if (Voice* v = Find(voice)) {
        // OpenAL refuses a pitch of 0; the engine's own clock holds the source still then.
        alSourcef(v->source, AL_PITCH, std::max(pitch, 0.01f));
    }
}

void OpenAlDevice::SetLooping(int voice, bool looping) {
    if (Voice* v = Find(voice)) {
        alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

// Switches a voice between sounding at the listener and having a place in the world. With a
// rolloff of 1 the gain is the near distance divided by the actual one: near 2 and actual 8 give
// 0.25, as long as the far distance is not below 8.
void OpenAlDevice::SetSpatial(int voice, bool spatial, float minDistance, float maxDistance) {
    Voice* v = Find(voice);
    if (v == nullptr) {
        return;
    }
    v->spatial = spatial;
    if (!spatial) {
        alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(v->source, AL_ROLLOFF_FACTOR, 0.0f);
        return;
    }
    // The near distance stays above zero and the far one never drops below it: 5 and 3 become 5
    // and 5.
    const float nearDistance = std::max(minDistance, 0.001f);
    alSourcei(v->source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(v->source, AL_REFERENCE_DISTANCE, nearDistance);
    alSourcef(v->source, AL_MAX_DISTANCE, std::max(maxDistance, nearDistance));
    alSourcef(v->source, AL_ROLLOFF_FACTOR, 1.0f);
    // Applies the position that SetPosition may have stored while the voice was not spatial.
    alSource3f(v->source, AL_POSITION, v->position.x, v->position.y, -v->position.z);
}

void OpenAlDevice::SetPosition(int voice, const glm::vec3& position) {
    Voice* v = Find(voice);
    if (v == nullptr) {
        return;
    }
    // Remembered for a later SetSpatial. A voice that is not spatial must not get it now, as its
    // source's position is relative to the listener and the sound would move away from it.
    v->position = position;
    if (v->spatial) {
        alSource3f(v->source, AL_POSITION, position.x, position.y, -position.z);
    }
}

void OpenAlDevice::SetListenerGain(float gain) {
    // Listener settings belong to the current context, so without one there is nothing to set.
    if (_context != nullptr) {
        alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }
}

void OpenAlDevice::SetListenerPose(const glm::vec3& position, const glm::vec3& forward,
                                   const glm::vec3& up) {
    if (_context == nullptr) {
        return;
    }
    // Negating z mirrors the axes into OpenAL's right-handed system. Sources, listener position
    // and both orientation vectors have to flip alike, or sounds would come from the wrong side.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace Desktop
