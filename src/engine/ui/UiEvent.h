#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ListenerList.h"

namespace Engine {

// A list of callbacks a UI element fires (a button's click). Listeners may add or remove
// listeners, or destroy objects, while it fires: it works on a snapshot, and a listener removed
// during the call is not called afterwards; one added during the call first hears the next one.
class UiEvent {
public:
    using Listener = std::function<void()>;

    // Returns the id for RemoveListener; 0 (and a warning) for an empty function.
    int AddListener(Listener listener);
    void RemoveListener(int id) { _listeners.Remove(id); }
    void RemoveAllListeners() { _listeners.Clear(); }
    // Calls every listener in the order added. An exception from one is logged and the rest
    // still run.
    void Invoke();
    std::size_t ListenerCount() const { return _listeners.Count(); }

private:
    ListenerList<> _listeners;
};

}  // namespace Engine
