/*
 * Builds three full-screen views laid over the in-game canvas: the board list, the pause menu and
 * the lesson panel. Each builder follows the same order: a root, a background that catches stray
 * taps, a safe area with the captions and buttons, then a view component on the root that is
 * handed pointers to the parts it drives. The background comes before the safe area because later
 * siblings lie over earlier ones. The builders leave their roots active; BuildIngameCanvas calls
 * them after the other views and then hides all three.
 */
#include "game/authoring/OverlayViewsBuilder.h"

#include <string>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/authoring/CanvasParts.h"
#include "game/board/TilePatternData.h"
#include "game/views/BoardSelectView.h"
#include "game/views/LessonView.h"
#include "game/views/PauseMenuView.h"

namespace Project {

using namespace CanvasParts;

namespace {

// Board select: the title, one row per board, the back button at the bottom.
constexpr float SELECT_TITLE_Y = 150.0f;
constexpr float SELECT_FIRST_ROW_Y = 300.0f;
// Rows are 104 high, so 118 leaves a gap of 14. Thirteen rows fit above the back button: the
// thirteenth stands at 300 + 12 * 118 = 1716, while a fourteenth would land on the button at 1834.
constexpr float SELECT_ROW_SPACING = 118.0f;
constexpr glm::vec2 SELECT_ROW_SIZE{960.0f, 104.0f};
constexpr float SELECT_BACK_Y = 1830.0f;
constexpr glm::vec2 SELECT_BACK_SIZE{400.0f, 120.0f};

// The pause menu: the title high, a column of buttons below, the switches side by side like the
// home view's.
constexpr glm::vec4 MENU_DIM{0.01f, 0.04f, 0.09f, 0.7f};
constexpr float MENU_TITLE_Y = 380.0f;
// The three buttons stand 190 apart and are 150 high, which leaves 40 between them.
constexpr float MENU_RESUME_Y = 640.0f;
constexpr float MENU_RESTART_Y = 830.0f;
constexpr float MENU_HOME_Y = 1020.0f;
constexpr float MENU_SWITCH_Y = 1230.0f;
constexpr float MENU_HOW_TO_PLAY_Y = 1440.0f;
constexpr glm::vec2 MENU_BUTTON_SIZE{600.0f, 150.0f};
constexpr glm::vec2 MENU_SWITCH_SIZE{480.0f, 150.0f};

// The lesson: a panel, high or low in the area (whichever leaves the hint ring free), with the
// step's text, its counter and two buttons. Heights inside the panel are from its top.
constexpr glm::vec4 LESSON_DIM{0.01f, 0.04f, 0.09f, 0.2f};
constexpr glm::vec4 LESSON_PLATE{0.03f, 0.1f, 0.2f, 0.88f};
constexpr glm::vec2 LESSON_PANEL_SIZE{1000.0f, 440.0f};
constexpr float LESSON_HIGH_Y = 600.0f;
// The two places are 800 apart and the panel is 440 high, so they never overlap and moving the
// panel uncovers all it hid.
constexpr float LESSON_LOW_Y = 1400.0f;
constexpr float LESSON_TEXT_Y = 130.0f;
constexpr glm::vec2 LESSON_TEXT_SIZE{940.0f, 200.0f};
constexpr float LESSON_COUNTER_Y = 255.0f;
constexpr float LESSON_BUTTON_Y = 360.0f;
// Offset to either side of the middle: centres 460 apart less a width of 400 leave 60 between the
// buttons.
constexpr float LESSON_BUTTON_X = 230.0f;
constexpr glm::vec2 LESSON_BUTTON_SIZE{400.0f, 140.0f};

// A dim over the whole screen that takes every tap missing a button.
void Dim(Engine::Runtime& runtime, Engine::SceneObject* root, glm::vec4 color) {
    Engine::SceneObject* dim = FullScreen(runtime, "Background", root);
    dim->AddComponent<Engine::UiImage>()->color = color;
}

}  // namespace

BoardSelectView* BuildBoardSelectView(Engine::Runtime& runtime, Engine::SceneObject* canvas) {
    Engine::SceneObject* root = FullScreen(runtime, "BoardSelectView", canvas);
    // A button over the whole screen, so that no tap reaches the board under it.
    BackgroundButton(runtime, root, RESULT_DIM);
    Engine::SceneObject* area = SafeArea(runtime, root);
    Caption(runtime, area, "Title", "Boards", SELECT_TITLE_Y, 93.0f, GOLD_TEXT, true);
    auto* view = root->AddComponent<BoardSelectView>();
    for (int i = 0; i < TilePatternData::PATTERN_COUNT; ++i) {
        const float y = SELECT_FIRST_ROW_Y + static_cast<float>(i) * SELECT_ROW_SPACING;
        const Plate row = PlateButton(runtime, area, "Board" + std::to_string(i + 1), "",
                                      {0.0f, y, SELECT_ROW_SIZE, 40.0f, SWITCH_PLATE});
        // No index is passed, only the button and its empty label, so the order of these calls is
        // what ties a row to its pattern.
        view->AddRowParts({row.button, row.label});
    }
    view->SetBackButton(PlateButton(runtime, area, "BackButton", "Back",
                                    {0.0f, SELECT_BACK_Y, SELECT_BACK_SIZE, 54.0f, SWITCH_PLATE})
                            .button);
    return view;
}

PauseMenuView* BuildPauseMenuView(Engine::Runtime& runtime, Engine::SceneObject* canvas) {
    Engine::SceneObject* root = FullScreen(runtime, "PauseMenuView", canvas);
    // Nothing under the menu is pressed; the stage stays in sight from the playing display under
    // the dim.
    Dim(runtime, root, MENU_DIM);
    Engine::SceneObject* area = SafeArea(runtime, root);
    Caption(runtime, area, "Title", PauseMenuView::TITLE_TEXT, MENU_TITLE_Y, 140.0f, GLASS_TEXT,
            true);
    const auto button = [&](const char* name, const char* text, float y) {
        // The plate colour is left out of the braces here and in the switches below, so it takes
        // its default, unlike the board rows, which name SWITCH_PLATE.
        return PlateButton(runtime, area, name, text, {0.0f, y, MENU_BUTTON_SIZE, 64.0f}).button;
    };
    const auto menuSwitch = [&](const char* name, float x) {
        return PlateButton(runtime, area, name, "", {x, MENU_SWITCH_Y, MENU_SWITCH_SIZE, 54.0f});
    };
    Engine::UiButton* resume = button("Resume", PauseMenuView::RESUME_TEXT, MENU_RESUME_Y);
    Engine::UiButton* restart = button("Restart", PauseMenuView::RESTART_TEXT, MENU_RESTART_Y);
    Engine::UiButton* home = button("Home", PauseMenuView::HOME_TEXT, MENU_HOME_Y);
    // The two switches share one height and mirror each other about the middle through the sign of
    // SWITCH_X.
    const Plate sound = menuSwitch("SoundSwitch", -SWITCH_X);
    const Plate vibration = menuSwitch("VibrationSwitch", SWITCH_X);
    Engine::UiButton* howToPlay =
        button("HowToPlay", PauseMenuView::HOW_TO_PLAY_TEXT, MENU_HOW_TO_PLAY_Y);
    auto* view = root->AddComponent<PauseMenuView>();
    // Filled by position, and the buttons share one type: two swapped entries would still compile
    // but wire the wrong button.
    view->SetParts({resume, restart, home, sound.button, sound.label, vibration.button,
                    vibration.label, howToPlay});
    // Comes after SetParts, which hands over the switch labels that were built empty.
    view->ShowSwitches(true, true);
    return view;
}

LessonView* BuildLessonView(Engine::Runtime& runtime, Engine::SceneObject* canvas) {
    Engine::SceneObject* root = FullScreen(runtime, "LessonView", canvas);
    Dim(runtime, root, LESSON_DIM);
    Engine::SceneObject* area = SafeArea(runtime, root);
    Engine::SceneObject* panel = runtime.CreateObject("Panel", area);
    // The rectangle is kept for the view, which gets it with both heights. The text, counter and
    // buttons are children of the panel, so they move along with it.
    Engine::UiRect* panelRect = SafeRect(panel, 0.0f, LESSON_LOW_Y, LESSON_PANEL_SIZE);
    panel->AddComponent<Engine::UiImage>()->color = LESSON_PLATE;

    Engine::SceneObject* textObject = runtime.CreateObject("Step", panel);
    SafeRect(textObject, 0.0f, LESSON_TEXT_Y, LESSON_TEXT_SIZE);
    Engine::UiText* text = Text(textObject, LessonView::StepText(0), 54.0f, GLASS_TEXT, false);
    text->raycastTarget = false;
    Engine::SceneObject* counterObject = runtime.CreateObject("Counter", panel);
    SafeRect(counterObject, 0.0f, LESSON_COUNTER_Y, {300.0f, 70.0f});
    Engine::UiText* counter = Text(counterObject, "1 / 3", 44.0f, GOLD_TEXT, false);
    counter->raycastTarget = false;

    const auto button = [&](const char* name, const char* label, float x) {
        return PlateButton(runtime, panel, name, label,
                           {x, LESSON_BUTTON_Y, LESSON_BUTTON_SIZE, 60.0f});
    };
    const Plate skip = button("Skip", LessonView::SKIP_TEXT, -LESSON_BUTTON_X);
    const Plate next = button("Next", LessonView::NEXT_TEXT, LESSON_BUTTON_X);
    auto* view = root->AddComponent<LessonView>();
    // Next goes before skip here, the reverse of the order they are built in, and the high place
    // before the low one.
    view->SetParts({panelRect, text, counter, next.button, next.label, skip.button, LESSON_HIGH_Y,
                    LESSON_LOW_Y});
    // Steps count from zero, so step 0 goes with the counter's "1 / 3".
    view->ShowStep(0);
    return view;
}

}  // namespace Project
