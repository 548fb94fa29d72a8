#pragma once

#include <string>
#include <vector>

#include "engine/ui/FloatRect.h"
#include "engine/ui/GuiLabel.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/UiPointer.h"

namespace Engine {

class EventSystem;
class Input;

// The runtime's UI state: immediate-mode labels drawn after the canvases, and the event systems
// in the order they were created.
//
// Labels and buttons are made during OnGUI, in screen pixels with the origin at the top-left:
//     void OnGUI() override {
//         auto& gui = GetRuntime().GetGui();
//         gui.Label({20, 20, 400, 40}, fmt::format("FPS {}", fps));
//         if (gui.Button({20, 80, 200, 60}, "Retry")) { ... }
//     }
// The runtime calls BeginFrame before the OnGUI pass, which drops the previous frame's labels.
class Gui {
public:
    Gui() = default;

    // Reads this frame's pointer from `input`.
    void BeginFrame(const Input& input);

    void Label(const FloatRect& rect, std::string text, const GuiStyle& style = {});
    // Draws a button and returns true in the frame a press that began inside `rect` is released
    // inside it. Only the first button called that frame whose rect holds both points clicks.
    bool Button(const FloatRect& rect, std::string text, const GuiStyle& style = {});
    // This frame's labels in call order.
    const std::vector<GuiLabel>& Labels() const { return _labels; }

    // Engine-internal: event systems register on attach and leave on detach.
    void RegisterEventSystem(EventSystem* system);
    void UnregisterEventSystem(EventSystem* system);
    const std::vector<EventSystem*>& EventSystems() const { return _eventSystems; }

private:
    std::vector<GuiLabel> _labels;
    UiPointer _pointer;
    UiPointer::Frame _frame;
    bool _clickTaken = false;
    std::vector<EventSystem*> _eventSystems;
};

}  // namespace Engine
