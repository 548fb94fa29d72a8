#pragma once

#include <glm/glm.hpp>

namespace Engine {

class AudioClip;

// Where sound comes out. The engine drives it through voices: one voice plays one clip at a time
// (an OpenAL source, say). Audio sources own their voices and mirror their state onto them; the
// device never calls back, and the engine keeps its own clock for each source, so a silent device
// behaves exactly like a real one as far as the game can tell.
//
// Rules every backend can rely on:
// - Calls come from the main thread, in frame order.
// - Voice ids are > 0; NO_VOICE means "none". A call with an id the device does not know (never
//   made, or destroyed) is ignored.
// - A clip passed to Play stays alive, unchanged, while its voice plays it or is paused on it:
//   clips are immutable and the source holds a reference. A backend that keeps per-clip data (an
//   uploaded buffer) can key it on the clip and use clip.weak_from_this() to learn that the clip is
//   gone, then free that data once no voice uses it.
// - Gain, pitch, looping and the spatial settings belong to the voice and persist across Play
//   calls; sources set them right after CreateVoice and whenever they change.
// - A voice that reaches the end of a non-looping clip stops by itself; the engine does not send
//   Stop for that. Resume on such a finished voice does nothing (it must not restart the clip).
// - Positions and directions are in engine world space: left-handed, +x right, +y up, +z forward.
//   A right-handed backend (OpenAL) negates z.
class AudioDevice {
public:
    static constexpr int NO_VOICE = 0;

    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;

    // A new, stopped voice with gain 1, pitch 1, not looping, not spatial; NO_VOICE when the
    // device has none left (hardware and OpenAL have a fixed number of sources). The source stays
    // silent then but keeps its clock.
    virtual int CreateVoice() = 0;
    // Stops the voice if it is sounding and frees it.
    virtual void DestroyVoice(int voice) = 0;

    // Starts `clip` on the voice `offsetSeconds` in (0 <= offset < clip length), replacing
    // whatever the voice was playing, paused on, or had finished.
    virtual void Play(int voice, const AudioClip& clip, float offsetSeconds) = 0;
    // Pause keeps the position; Resume continues a paused voice from there.
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    // Silences the voice and forgets its position; the clip is no longer referenced afterwards.
    virtual void Stop(int voice) = 0;
    // Moves a playing or paused voice to `offsetSeconds` into its clip.
    virtual void Seek(int voice, float offsetSeconds) = 0;

    // Linear gain, 0..1, already including mute.
    virtual void SetGain(int voice, float gain) = 0;
    // Playback rate; 1 is normal. It also changes the pitch, like a tape.
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLooping(int voice, bool looping) = 0;

    // A spatial voice is placed at its position and attenuated with the distance to the
    // listener: full gain up to `minDistance`, falling off beyond, no further fall-off past
    // `maxDistance`. A non-spatial voice plays at the listener, unpanned (menu sounds, music).
    virtual void SetSpatial(int voice, bool spatial, float minDistance, float maxDistance) = 0;
    virtual void SetPosition(int voice, const glm::vec3& position) = 0;

    // Master gain, 0..1, applied to every voice.
    virtual void SetListenerGain(float gain) = 0;
    // Where the ears are; `forward` and `up` are unit vectors.
    virtual void SetListenerPose(const glm::vec3& position, const glm::vec3& forward,
                                 const glm::vec3& up) = 0;
};

}  // namespace Engine
