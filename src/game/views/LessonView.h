#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
class UiRect;
class UiText;
}  // namespace Engine

namespace Project {

// The first-play lesson: one short step at a time on a panel beside the hint ring, each waiting
// for the player's tap on Next, with Skip to end it at once. It shows while the match holds the
// app paused (the match is frozen under it), so it works in the paused steps; the back key is
// Skip.
class LessonView : public Engine::Component {
public:
    static constexpr int STEP_COUNT = 3;
    static constexpr const char* NEXT_TEXT = "Next";
    static constexpr const char* LAST_TEXT = "Play";
    static constexpr const char* SKIP_TEXT = "Skip";
    // The text of step 0 .. STEP_COUNT - 1; empty for any other.
    static const char* StepText(int step);

    // Where the panel stands in the 9:16 area: high, or low (below the middle).
    enum class Place { High, Low };

    struct Parts {
        Engine::UiRect* panel = nullptr;
        Engine::UiText* stepText = nullptr;
        Engine::UiText* counter = nullptr;
        Engine::UiButton* nextButton = nullptr;
        Engine::UiText* nextLabel = nullptr;
        Engine::UiButton* skipButton = nullptr;
        // The panel's centre, from the top of the area, for each place.
        float highY = 0.0f;
        float lowY = 0.0f;
    };
    void SetParts(const Parts& parts);

    // Replaces the call-backs; the back key calls onSkip.
    void Initialize(std::function<void()> onNext, std::function<void()> onSkip);
    // Shows step `step` (from 0) with its counter ("1 / 3"); the last one's Next says Play.
    void ShowStep(int step);
    void SetPlace(Place place);
    Place CurrentPlace() const { return _place; }

    Engine::UiButton* NextButton() const { return _nextButton.Get(); }
    Engine::UiButton* SkipButton() const { return _skipButton.Get(); }
    Engine::UiText* StepLabel() const { return _stepText.Get(); }

protected:
    void Awake() override;
    void PausedUpdate() override;

private:
    Engine::Handle<Engine::UiRect> _panel;
    Engine::Handle<Engine::UiText> _stepText;
    Engine::Handle<Engine::UiText> _counter;
    Engine::Handle<Engine::UiButton> _nextButton;
    Engine::Handle<Engine::UiText> _nextLabel;
    Engine::Handle<Engine::UiButton> _skipButton;
    float _highY = 0.0f;
    float _lowY = 0.0f;
    Place _place = Place::Low;
    std::function<void()> _onBack;
};

}  // namespace Project
