/*
 * Collects a frame's immediate-mode labels and decides button clicks from the single pointer
 * reading that BeginFrame stores, so BeginFrame must run before that frame's Label and Button
 * calls.
 */
#include "engine/ui/Gui.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace Engine {

void Gui::BeginFrame(const Input& input) {
    _labels.clear();
    _frame = _pointer.Read(input);
    _clickTaken = false;
}

void Gui::Label(const FloatRect& rect, std::string text, const GuiStyle& style) {
    _labels.push_back({rect, std::move(text), style, false, false});
}

bool Gui::Button(const FloatRect& rect, std::string text, const GuiStyle& style) {
    const bool pressedHere = _pointer.IsDown() && rect.Contains(_pointer.PressPosition());
    _labels.push_back({rect, std::move(text), style, true, pressedHere});
    // Both ends of the press count: pressed at (30, 90) and released at (500, 90), the rect {20,
    // 80, 200, 60} holds only the first point and does not click.
    if (_clickTaken || !_frame.released || !rect.Contains(_pointer.PressPosition()) ||
        !rect.Contains(_frame.position)) {
        return false;
    }
    _clickTaken = true;
    return true;
}

void Gui::RegisterEventSystem(EventSystem* system) {
    if (std::find(_eventSystems.begin(), _eventSystems.end(), system) == _eventSystems.end()) {
        _eventSystems.push_back(system);
    }
}

void Gui::UnregisterEventSystem(EventSystem* system) {
    std::erase(_eventSystems, system);
}

}  // namespace Engine
