/*
 * Connects a listener component to the runtime's AudioSystem. Attaching and detaching add it to
 * and remove it from the system's list, and in LateUpdate the listener that ActiveListener picks
 * sends its object's pose. The volume passes straight through to the master volume, so no copy is
 * kept here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

float AudioListener::Volume() const {
    return GetRuntime().GetAudio().MasterVolume();
}

void AudioListener::SetVolume(float volume) {
    GetRuntime().GetAudio().SetMasterVolume(volume);
}

bool AudioListener::IsCurrent() const {
    return GetRuntime().GetAudio().ActiveListener() == this;
}

void AudioListener::OnAttach() {
    GetRuntime().GetAudio().RegisterListener(*this);
}

void AudioListener::OnDetach() {
    GetRuntime().GetAudio().UnregisterListener(*this);
}

void AudioListener::LateUpdate() {
    AudioSystem& audio = GetRuntime().GetAudio();
    AudioListener* current = audio.ActiveListener();
    if (current == this) {
        const Transform& transform = GetTransform();
        audio.SetListenerPose(transform.Position(), transform.Forward(), transform.Up());
        return;
    }
    // The flag limits a losing listener to one warning instead of one each frame. Without a
    // current listener there is no rival to name.
    if (current != nullptr && !_warnedRival) {
        _warnedRival = true;
        LogWarning("Two audio listeners are active ('{}' and '{}'); only '{}' is heard",
                   current->Object().Name(), Object().Name(), current->Object().Name());
    }
}

}  // namespace Engine
