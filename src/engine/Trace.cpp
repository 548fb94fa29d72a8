/*
 * Puts the clock values and the event's name ahead of its fields in one ordered JSON object, then
 * passes that to the listeners.
 */
#include "engine/Trace.h"

namespace Engine {

void Trace::Emit(const std::string& event, nlohmann::ordered_json fields) {
    if (_listeners.Empty()) {
        return;
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = _frame;
    line["time"] = _time;
    line["event"] = event;
    if (fields.is_object()) {
        // A field named like one of the three above replaces its value in place.
        for (auto& [key, value] : fields.items()) {
            line[key] = std::move(value);
        }
    }
    _listeners.Invoke(line);
}

std::string Trace::Text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Engine
