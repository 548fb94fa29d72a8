#pragma once

#include <optional>
#include <string>

#include "engine/ui/GuiStyle.h"

namespace Engine {
class Runtime;
}

namespace Project {

// On-screen debug labels and a frame-rate meter, owned by the in-game scene (one per load, so
// the average restarts with every stage). The meter refreshes every UPDATE_INTERVAL with the
// mean of the frame-rate samples since the last refresh; the first OnUpdate refreshes at once.
class DebugGUI {
public:
    static constexpr float UPDATE_INTERVAL = 0.5f;
    static constexpr float LINE_HEIGHT = 80.0f;
    static constexpr float LABEL_WIDTH = 600.0f;
    static constexpr float LABEL_HEIGHT = 200.0f;
    static constexpr float FONT_SIZE = 60.0f;

    explicit DebugGUI(Engine::Runtime& runtime) : _runtime(runtime) {}

    bool isVisible = false;

    // Once a frame, from the owner's per-frame call-back.
    void OnUpdate();
    // Only during the immediate-mode GUI pass (an OnGUI). Line 0 is the top of the screen, each
    // further line LINE_HEIGHT pixels lower. Nothing, not even the style, while hidden.
    void DrawLabel(int line, const std::string& text);
    // "FPS: 59.94".
    void DrawFPSLabel(int line);

    // Samples have been taken since the last refresh.
    bool IsBusy() const { return _frames != 0; }
    float Fps() const { return _fps; }
    bool HasStyle() const { return _debugGUIStyle.has_value(); }

private:
    void InitializeStyle();

    Engine::Runtime& _runtime;
    float _accum = 0.0f;
    int _frames = 0;
    float _timeleft = 0.0f;
    float _fps = 0.0f;
    std::optional<Engine::GuiStyle> _debugGUIStyle;
};

}  // namespace Project
