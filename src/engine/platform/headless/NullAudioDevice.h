/*
 * Keeps two views of the same traffic: a map with the state of each live voice, and a log of the
 * calls made. Apart from CreateVoice, which adds the entry, the voice methods look their voice up
 * through Find, change it if it exists, and then Record the call either way. The log therefore
 * also shows calls that had no effect, while the map shows only what took hold. Tests drive the
 * device through AudioDevice and then read the log as Calls or Journal text, or inspect a voice
 * with FindVoice.
 */
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace Engine {

// Plays nothing, but keeps a log of the recent calls and the state each voice would be in, so
// tests can check what would have been heard.
class NullAudioDevice final : public AudioDevice {
public:
    // The order must match NAMES in Describe, which is indexed by these values.
    enum class Op {
        CreateVoice,
        DestroyVoice,
        Play,
        Pause,
        Resume,
        Stop,
        Seek,
        SetGain,
        SetPitch,
        SetLooping,
        SetSpatial,
        SetPosition,
        SetListenerGain,
        SetListenerPose,
    };
    // The methods below fill this by position, so the order of the fields matters; fields an op
    // does not use keep their defaults.
    struct Call {
        Op op;
        int voice = NO_VOICE;    // NO_VOICE for listener calls and a refused CreateVoice
        std::string clip;        // Play
        float value = 0.0f;      // offset, gain, pitch, min distance
        float value2 = 0.0f;     // max distance
        bool flag = false;       // looping, spatial
        glm::vec3 vector{0.0f};  // position
    };
    // What the voice would be doing, as far as the calls tell.
    struct Voice {
        std::string clip;  // empty when stopped
        bool paused = false;
        // Does not advance as time passes: after Play at 1.5 it stays 1.5 until the next Play or
        // Seek.
        float offset = 0.0f;  // of the last Play or Seek
        float gain = 1.0f;
        float pitch = 1.0f;
        bool looping = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
    };

    const char* Name() const override { return "null"; }

    int CreateVoice() override {
        // With the default limit of 64, the 65th live voice is refused; destroying one frees a
        // place. Lowering the limit keeps the voices that already exist and only refuses new ones.
        if (_voices.size() >= _voiceLimit) {
            Record({Op::CreateVoice});
            return NO_VOICE;
        }
        // Ids count up from 1 and are not reused, so a stale id of a destroyed voice counts as
        // stray instead of reaching a newer voice.
        const int id = _nextVoice++;
        _voices[id] = Voice{};
        Record({Op::CreateVoice, id});
        return id;
    }
    void DestroyVoice(int voice) override {
        // Goes through Find, not straight to erase, so that destroying an unknown voice is counted
        // as a stray call.
        if (Find(voice) != nullptr) {
            _voices.erase(voice);
        }
        Record({Op::DestroyVoice, voice});
    }
    void Play(int voice, const AudioClip& clip, float offsetSeconds) override {
        // Replaces whatever the voice was playing and lifts a pause; gain, pitch, looping and
        // spatial settings carry over to the new clip.
        if (Voice* v = Find(voice)) {
            v->clip = clip.Name();
            v->paused = false;
            v->offset = offsetSeconds;
        }
        Record({Op::Play, voice, clip.Name(), offsetSeconds});
    }
    void Pause(int voice) override {
        // Pausing a stopped voice changes nothing, so paused is only set while there is a clip.
        // The call is still logged and is not a stray.
        if (Voice* v = Find(voice); v != nullptr && !v->clip.empty()) {
            v->paused = true;
        }
        Record({Op::Pause, voice});
    }
    void Resume(int voice) override {
        if (Voice* v = Find(voice)) {
            v->paused = false;
        }
        Record({Op::Resume, voice});
    }
    void Stop(int voice) override {
        if (Voice* v = Find(voice)) {
            // An empty clip is what marks a voice as stopped. Its offset, gain and other settings
            // stay.
            v->clip.clear();
            v->paused = false;
        }
        Record({Op::Stop, voice});
    }
    void Seek(int voice, float offsetSeconds) override {
        if (Voice* v = Find(voice)) {
            v->offset = offsetSeconds;
        }
        Record({Op::Seek, voice, {}, offsetSeconds});
    }
    void SetGain(int voice, float gain) override {
        if (Voice* v = Find(voice)) {
            v->gain = gain;
        }
        Record({Op::SetGain, voice, {}, gain});
    }
    void SetPitch(int voice, float pitch) override {
        if (Voice* v = Find(voice)) {
            v->pitch = pitch;
        }
        Record({Op::SetPitch, voice, {}, pitch});
    }
    void SetLooping(int voice, bool looping) override {
        if (Voice* v = Find(voice)) {
            v->looping = looping;
        }
        Record({Op::SetLooping, voice, {}, 0.0f, 0.0f, looping});
    }
    void SetSpatial(int voice, bool spatial, float minDistance, float maxDistance) override {
        if (Voice* v = Find(voice)) {
            // The distances go to the log only; Voice holds no copy of them.
            v->spatial = spatial;
        }
        Record({Op::SetSpatial, voice, {}, minDistance, maxDistance, spatial});
    }
    void SetPosition(int voice, const glm::vec3& position) override {
        if (Voice* v = Find(voice)) {
            v->position = position;
        }
        Record({Op::SetPosition, voice, {}, 0.0f, 0.0f, false, position});
    }
    void SetListenerGain(float gain) override {
        _listenerGain = gain;
        Record({Op::SetListenerGain, NO_VOICE, {}, gain});
    }
    void SetListenerPose(const glm::vec3& position, const glm::vec3& forward,
                         const glm::vec3& up) override {
        (void)forward;
        (void)up;
        // Only the position is kept and logged; the orientation is dropped.
        _listenerPosition = position;
        Record({Op::SetListenerPose, NO_VOICE, {}, 0.0f, 0.0f, false, position});
    }

    // Test controls and queries.
    void SetVoiceLimit(std::size_t limit) { _voiceLimit = limit; }
    // Refers to the live log, so copy it if it must outlast further device calls or ClearCalls.
    const std::vector<Call>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    // The calls of one kind set, in order, as short text ("Play 1 beep 0.50"); easy to compare.
    std::vector<std::string> Journal(std::vector<Op> ops) const {
        // The log's order decides the order of the lines, not the order of ops. An op listed twice
        // gives two lines for each matching call.
        std::vector<std::string> lines;
        for (const Call& call : _calls) {
            for (Op op : ops) {
                if (call.op == op) {
                    lines.push_back(Describe(call));
                }
            }
        }
        return lines;
    }
    static std::string Describe(const Call& call) {
        static constexpr const char* NAMES[] = {
            "CreateVoice",     "DestroyVoice",   "Play",       "Pause",
            "Resume",          "Stop",           "Seek",       "SetGain",
            "SetPitch",        "SetLooping",     "SetSpatial", "SetPosition",
            "SetListenerGain", "SetListenerPose"};
        // Gain 0.5 on voice 2 reads "SetGain 2 0.50", and looping switched on for it reads
        // "SetLooping 2 on". Positions and spatial distances are left out; read those from Calls.
        std::string text = fmt::format("{} {}", NAMES[static_cast<int>(call.op)], call.voice);
        if (call.op == Op::Play) {
            text += fmt::format(" {} {:.2f}", call.clip, call.value);
        } else if (call.op == Op::Seek || call.op == Op::SetGain || call.op == Op::SetPitch ||
                   call.op == Op::SetListenerGain) {
            text += fmt::format(" {:.2f}", call.value);
        } else if (call.op == Op::SetLooping || call.op == Op::SetSpatial) {
            text += call.flag ? " on" : " off";
        }
        return text;
    }
    // Unlike Find, a miss here is not counted as a stray call, so tests can probe for voices
    // freely. The pointer holds until that voice is destroyed, since map entries do not move.
    const Voice* FindVoice(int voice) const {
        auto it = _voices.find(voice);
        return it == _voices.end() ? nullptr : &it->second;
    }
    std::size_t VoiceCount() const { return _voices.size(); }
    // Calls naming a voice that does not exist: always an engine bug.
    int StrayCalls() const { return _strayCalls; }
    float ListenerGain() const { return _listenerGain; }
    glm::vec3 ListenerPosition() const { return _listenerPosition; }

private:
    // The lookup for device calls: a miss adds to the stray count, so call it once per device
    // call.
    Voice* Find(int voice) {
        auto it = _voices.find(voice);
        if (it == _voices.end()) {
            ++_strayCalls;
            return nullptr;
        }
        return &it->second;
    }
    void Record(Call call) {
        // A headless game can run for hours; the log keeps the recent past, not all of it.
        if (_calls.size() >= MAX_CALLS) {
            // On reaching 8192 entries the oldest 4096 go at once, so the cost of shifting the
            // rest is paid rarely and not on each call.
            _calls.erase(_calls.begin(), _calls.begin() + MAX_CALLS / 2);
        }
        _calls.push_back(std::move(call));
    }

    static constexpr std::size_t MAX_CALLS = 8192;

    std::map<int, Voice> _voices;
    int _nextVoice = 1;
    std::size_t _voiceLimit = 64;
    int _strayCalls = 0;
    float _listenerGain = 1.0f;
    glm::vec3 _listenerPosition{0.0f};
    std::vector<Call> _calls;
};

}  // namespace Engine
