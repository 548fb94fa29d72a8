/*
 * Fills the lesson panel's widgets on request and turns the back key into a skip. SetParts stores
 * the widgets and heights that the other methods use, so it comes before them. The caller drives
 * the steps through ShowStep, as no step number is kept here.
 */
#include "game/views/LessonView.h"

#include <fmt/format.h>

#include "engine/Runtime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/views/ButtonBinding.h"

namespace Project {

const char* LessonView::StepText(int step) {
    switch (step) {
        case 0:
            return "Tap a tile to shoot it.";
        case 1:
            return "Cut every way to the goals\nand the floor sinks with them.";
        case 2:
            return "Six bullets, then a reload.";
        default:
            return "";
    }
}

void LessonView::SetParts(const Parts& parts) {
    _panel = parts.panel;
    _stepText = parts.stepText;
    _counter = parts.counter;
    _nextButton = parts.nextButton;
    _nextLabel = parts.nextLabel;
    _skipButton = parts.skipButton;
    _highY = parts.highY;
    _lowY = parts.lowY;
}

void LessonView::Initialize(std::function<void()> onNext, std::function<void()> onSkip) {
    // Copied before onSkip is moved into the button below; a moved-from function could leave the
    // back key with nothing to call.
    _onBack = onSkip;
    RebindClick(_nextButton.Get(), std::move(onNext));
    RebindClick(_skipButton.Get(), std::move(onSkip));
}

void LessonView::ShowStep(int step) {
    if (Engine::UiText* text = _stepText.Get()) {
        text->text = StepText(step);
    }
    if (Engine::UiText* counter = _counter.Get()) {
        counter->text = fmt::format("{} / {}", step + 1, STEP_COUNT);
    }
    if (Engine::UiText* next = _nextLabel.Get()) {
        // With three steps, step 1 gives 2 >= 3, false, so Next; step 2 gives 3 >= 3, so Play.
        next->text = step + 1 >= STEP_COUNT ? LAST_TEXT : NEXT_TEXT;
    }
}

void LessonView::SetPlace(Place place) {
    _place = place;
    if (Engine::UiRect* panel = _panel.Get()) {
        panel->anchoredPosition.y = place == Place::High ? _highY : _lowY;
    }
}

void LessonView::Awake() {
    GetRuntime().RunWhilePaused(*this);
}

void LessonView::PausedUpdate() {
    if (_onBack && GetRuntime().GetInput().BackPressed()) {
        // Called through a copy, since the call may run Initialize and replace _onBack while it is
        // still executing.
        const std::function<void()> onBack = _onBack;
        onBack();
    }
}

}  // namespace Project
