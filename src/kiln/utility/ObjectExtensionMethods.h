#pragma once

#include <concepts>
#include <stdexcept>

namespace Kiln {

// Activation helpers that skip the engine call when the flag already has the requested value,
// so views and actors can set their state every frame without churning the scene.
// They work on anything shaped like a scene object or an enableable component.

template <class T>
concept Activatable = requires(T& object, bool active) {
    { object.ActiveSelf() } -> std::convertible_to<bool>;
    object.SetActive(active);
};

template <class T>
concept Enableable = requires(T& component, bool enabled) {
    { component.Enabled() } -> std::convertible_to<bool>;
    component.SetEnabled(enabled);
};

// Throws std::invalid_argument for a null object.
template <Activatable T>
void SetActiveSafe(T* object, bool isActive) {
    if (object == nullptr) {
        throw std::invalid_argument("SetActiveSafe: no object");
    }
    if (static_cast<bool>(object->ActiveSelf()) != isActive) {
        object->SetActive(isActive);
    }
}

// Throws std::invalid_argument for a null component.
template <Enableable T>
void EnableSafe(T* component, bool enabled) {
    if (component == nullptr) {
        throw std::invalid_argument("EnableSafe: no component");
    }
    if (static_cast<bool>(component->Enabled()) != enabled) {
        component->SetEnabled(enabled);
    }
}

}  // namespace Kiln
