/*
 * Builds the pause screen's draw list, a full-screen dimming quad followed by two centred lines of
 * text, from constants in reference units that one scale factor turns into pixels.
 */
#include "desktop/PauseOverlay.h"

#include <algorithm>
#include <utility>

namespace Desktop {

namespace {
// The game's UI is laid out for this area, fitted inside the screen.
constexpr glm::vec2 REFERENCE{1080.0f, 1920.0f};
constexpr float TITLE_SIZE = 140.0f;
constexpr float HINT_SIZE = 54.0f;
constexpr float TEXT_WIDTH = 1000.0f;
constexpr glm::vec4 DIM{0.0f, 0.02f, 0.06f, 0.6f};
constexpr glm::vec4 TITLE_COLOR{0.82f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 HINT_COLOR{1.0f, 0.86f, 0.42f, 1.0f};
}  // namespace

Engine::UiDrawList BuildPauseOverlay(glm::ivec2 screen) {
    Engine::UiDrawList list;
    const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(0.0f));
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return list;
    }
    // The smaller ratio wins so that the whole reference area fits: a 1920 by 1080 screen gives
    // min(1.78, 0.5625), so the 140 unit title gets a 78.75 pixel font.
    const float scale = std::min(size.x / REFERENCE.x, size.y / REFERENCE.y);
    Engine::UiQuad dim;
    dim.screenRect = {0.0f, 0.0f, size.x, size.y};
    dim.color = DIM;
    list.items.emplace_back(std::move(dim));
    const auto addText = [&](float offsetY, float fontSize, const char* text, glm::vec4 color,
                             bool bold) {
        Engine::UiTextRun run;
        const float width = TEXT_WIDTH * scale;
        const float height = fontSize * 1.6f * scale;
        // offsetY runs from the screen's middle to the middle of the line: at scale 1 on a 1920
        // high screen the title's centre is at 960 - 60 = 900.
        run.screenRect = {(size.x - width) * 0.5f, size.y * 0.5f + offsetY * scale - height * 0.5f,
                          width, height};
        run.text = text;
        run.fontSize = fontSize * scale;
        run.color = color;
        run.alignment = Engine::TextAlignment::MiddleCenter;
        run.bold = bold;
        list.items.emplace_back(std::move(run));
    };
    addText(-60.0f, TITLE_SIZE, PAUSED_TEXT, TITLE_COLOR, true);
    addText(90.0f, HINT_SIZE, RESUME_HINT_TEXT, HINT_COLOR, false);
    return list;
}

}  // namespace Desktop
