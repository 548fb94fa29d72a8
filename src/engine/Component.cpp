/*
 * Passes a component's requests on to its scene object and runtime. A changed enabled or held flag
 * is stored first and then reported, so the runtime reads the new value; without a registry index
 * the flag is just stored. Sequences go to the runtime's scheduler, with this component as their
 * owner.
 */
#include "engine/Component.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}
Runtime& Component::GetRuntime() const {
    return _object->GetRuntime();
}

// This base body runs when a subclass has no override, so being called at all is the sign that the
// hook is missing.
void Component::Update() {
    if (_registryIndex >= 0) {
        GetRuntime().OnPassHookMissing(*this, PassHook::Update);
    }
}

void Component::LateUpdate() {
    if (_registryIndex >= 0) {
        GetRuntime().OnPassHookMissing(*this, PassHook::LateUpdate);
    }
}

void Component::OnGUI() {
    if (_registryIndex >= 0) {
        GetRuntime().OnPassHookMissing(*this, PassHook::Gui);
    }
}

void Component::HoldUpdate(bool held) {
    if (_updateHeld == held) {
        return;
    }
    _updateHeld = held;
    if (_registryIndex >= 0) {
        GetRuntime().OnComponentStateChanged(*this);
    }
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_registryIndex >= 0) {
        GetRuntime().OnComponentStateChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object != nullptr && _object->ActiveInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    // An empty sequence gives an empty handle silently, while an inactive object also logs.
    if (!sequence) {
        return {};
    }
    if (_object == nullptr || !_object->ActiveInHierarchy()) {
        LogWarning("A sequence could not be started because '{}' is inactive",
                   _object != nullptr ? _object->Name() : std::string("?"));
        return {};
    }
    return SequenceHandle(GetRuntime().GetSequences().Start(std::move(sequence), this));
}

void Component::StopSequence(const SequenceHandle& handle) {
    // An empty handle, or one whose sequence belongs to another component, is ignored.
    if (handle.State() != nullptr && handle.State()->owner == this) {
        GetRuntime().GetSequences().Stop(handle.State());
    }
}

void Component::StopAllSequences() {
    if (_object != nullptr) {
        GetRuntime().GetSequences().StopAllOf(this);
    }
}

}  // namespace Engine
