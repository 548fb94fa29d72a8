#include "engine/Trace.h"

namespace Engine {

void Trace::Emit(const std::string& event, nlohmann::ordered_json fields) {
    if (_listeners.empty()) {
        return;
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = _frame;
    line["time"] = _time;
    line["event"] = event;
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) {
            line[key] = std::move(value);
        }
    }
    const auto listeners = _listeners;
    for (const Entry& entry : listeners) {
        entry.listener(line);
    }
}

int Trace::AddListener(Listener listener) {
    const int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Trace::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& entry) { return entry.id == id; });
}

}  // namespace Engine
