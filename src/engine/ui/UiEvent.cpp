#include "engine/ui/UiEvent.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace Engine {

int UiEvent::AddListener(Listener listener) {
    if (!listener) {
        LogWarning("An empty listener was not added to a UI event");
        return 0;
    }
    const int id = _nextId++;
    _listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void UiEvent::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& entry) { return entry.id == id; });
}

void UiEvent::RemoveAllListeners() {
    _listeners.clear();
}

bool UiEvent::IsListening(int id) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [id](const Entry& entry) { return entry.id == id; });
}

void UiEvent::Invoke() {
    // The snapshot keeps each function alive while it runs, even if it removes itself.
    const std::vector<Entry> snapshot = _listeners;
    for (const Entry& entry : snapshot) {
        if (!IsListening(entry.id)) {
            continue;
        }
        try {
            (*entry.listener)();
        } catch (const std::exception& error) {
            LogError("Exception in a UI event listener: {}", error.what());
        } catch (...) {
            LogError("Unknown exception in a UI event listener");
        }
    }
}

}  // namespace Engine
