#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ListenerList.h"

namespace Engine {

// Structured events of what happens in a run (scene changes, game events). The headless runner
// prints them as JSON lines and scripts wait on them. Emitting is cheap when nobody listens.
class Trace {
public:
    using Listener = std::function<void(const nlohmann::ordered_json&)>;

    bool IsEnabled() const { return !_listeners.Empty(); }
    // `fields` must be a JSON object; frame, time and event are added in front of it.
    void Emit(const std::string& event,
              nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    int AddListener(Listener listener) { return _listeners.Add(std::move(listener)); }
    // The JSON text of an event (or of one of its fields) on one line, as trace files hold them.
    // Text that is not UTF-8 (a name read from a damaged file, say) comes out with U+FFFD for
    // each bad byte: writing the trace never fails.
    static std::string Text(const nlohmann::ordered_json& value);
    void RemoveListener(int id) { _listeners.Remove(id); }

    void SetClock(long long frame, double time) {
        _frame = frame;
        _time = time;
    }

private:
    ListenerList<const nlohmann::ordered_json&> _listeners;
    long long _frame = 0;
    double _time = 0.0;
};

}  // namespace Engine
