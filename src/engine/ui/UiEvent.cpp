/*
 * Keeps empty functions out of the listener list and contains what listeners throw.
 */
#include "engine/ui/UiEvent.h"

#include <exception>

#include "engine/Log.h"

namespace Engine {

int UiEvent::AddListener(Listener listener) {
    const int id = _listeners.Add(std::move(listener));
    if (id == 0) {
        LogWarning("An empty listener was not added to a UI event");
    }
    return id;
}

void UiEvent::Invoke() {
    _listeners.ForEach([](const Listener& listener) {
        // The try is inside the per-listener call, so a throw ends that listener alone and the
        // loop goes on.
        try {
            listener();
        } catch (const std::exception& error) {
            LogError("Exception in a UI event listener: {}", error.what());
        } catch (...) {
            LogError("Unknown exception in a UI event listener");
        }
    });
}

}  // namespace Engine
