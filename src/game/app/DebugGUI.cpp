#include "game/app/DebugGUI.h"

#include <fmt/format.h>

#include "engine/Runtime.h"
#include "engine/ui/Gui.h"

namespace Project {

void DebugGUI::OnUpdate() {
    const Engine::Time& time = _runtime.GetTime();
    const float deltaTime = time.DeltaTime();
    _timeleft -= deltaTime;
    // Time scale over scaled delta is the real frame rate. While the game is frozen (scale 0)
    // that is 0 / 0, so the unscaled frame time stands in rather than poisoning the average.
    if (deltaTime > 0.0f) {
        _accum += time.TimeScale() / deltaTime;
    } else if (time.UnscaledDeltaTime() > 0.0f) {
        _accum += 1.0f / time.UnscaledDeltaTime();
    }
    ++_frames;
    if (_timeleft <= 0.0f) {
        _fps = _accum / static_cast<float>(_frames);
        _timeleft = UPDATE_INTERVAL;
        _accum = 0.0f;
        _frames = 0;
    }
}

void DebugGUI::DrawLabel(int line, const std::string& text) {
    if (!isVisible) {
        return;
    }
    InitializeStyle();
    _runtime.GetGui().Label(
        {0.0f, static_cast<float>(line) * LINE_HEIGHT, LABEL_WIDTH, LABEL_HEIGHT}, text,
        *_debugGUIStyle);
}

void DebugGUI::DrawFPSLabel(int line) {
    if (!isVisible) {
        return;
    }
    InitializeStyle();
    DrawLabel(line, fmt::format("FPS: {:.2f}", _fps));
}

void DebugGUI::InitializeStyle() {
    if (_debugGUIStyle) {
        return;
    }
    Engine::GuiStyle style;  // the default label style
    style.fontSize = FONT_SIZE;
    style.color = {1.0f, 0.0f, 1.0f, 1.0f};
    _debugGUIStyle = style;
}

}  // namespace Project
