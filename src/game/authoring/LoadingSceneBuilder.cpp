/*
 * Builds the loading screen as a tree: a root with the LoadingScene, one canvas under it, and on
 * that canvas the background, the label and the spinner with its dots. The builder only sets the
 * starting look. It hands each dot's image to the LoadingSpinner, which changes the dots' alpha
 * from then on.
 */
#include "game/authoring/LoadingSceneBuilder.h"

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/app/LoadingScene.h"
#include "game/app/SceneNames.h"
#include "game/authoring/LoadingSpinner.h"

namespace Project {

namespace {

constexpr glm::vec4 BACKGROUND_COLOR{0.03f, 0.06f, 0.10f, 1.0f};  // the deep water at night
constexpr glm::vec4 TEXT_COLOR{0.78f, 0.93f, 0.98f, 1.0f};        // the glass's pale cyan
constexpr float TEXT_SIZE = 72.0f;
constexpr int DOT_COUNT = 3;
constexpr float DOT_SIZE = 22.0f;
constexpr float DOT_SPACING = 46.0f;
constexpr float DOTS_BELOW_CENTRE = 110.0f;

// Anchors the rect to the middle of its parent, so the offset counts from there and {0, 0} means
// dead centre.
Engine::UiRect* PinnedToCentre(Engine::SceneObject& object, glm::vec2 offset, glm::vec2 size) {
    auto* rect = object.AddComponent<Engine::UiRect>();
    rect->SetAnchor({0.5f, 0.5f});
    rect->anchoredPosition = offset;
    rect->sizeDelta = size;
    return rect;
}

}  // namespace

void BuildLoadingScene(Engine::Runtime& runtime, Engine::Scene& scene) {
    (void)scene;
    Engine::SceneObject* root = runtime.CreateObject(LOADING_SCENE_NAME);
    root->AddComponent<LoadingScene>();

    Engine::SceneObject* canvasObject = runtime.CreateObject("LoadingCanvas", root);
    canvasObject->AddComponent<Engine::Canvas>()->sortingOrder = LOADING_SORTING_ORDER;

    Engine::SceneObject* background = runtime.CreateObject("Background", canvasObject);
    background->AddComponent<Engine::UiRect>()->Stretch();
    // It takes the taps too: nothing under the loading screen may be pressed.
    background->AddComponent<Engine::UiImage>()->color = BACKGROUND_COLOR;

    Engine::SceneObject* label = runtime.CreateObject("Label", canvasObject);
    PinnedToCentre(*label, {0.0f, 0.0f}, {800.0f, 120.0f});
    auto* text = label->AddComponent<Engine::UiText>();
    text->text = "Loading";
    text->fontSize = TEXT_SIZE;
    text->alignment = Engine::TextAlignment::MiddleCenter;
    text->bold = true;
    text->color = TEXT_COLOR;
    text->raycastTarget = false;

    Engine::SceneObject* spinnerObject = runtime.CreateObject("Spinner", canvasObject);
    auto* spinner = spinnerObject->AddComponent<LoadingSpinner>();
    for (int i = 0; i < DOT_COUNT; ++i) {
        Engine::SceneObject* dotObject = runtime.CreateObject("Dot", spinnerObject);
        // Centres the row on x = 0 for any DOT_COUNT: with three dots 46 apart, the factors -1, 0
        // and 1 give -46, 0 and 46.
        const float x = (static_cast<float>(i) - (DOT_COUNT - 1) * 0.5f) * DOT_SPACING;
        PinnedToCentre(*dotObject, {x, DOTS_BELOW_CENTRE}, {DOT_SIZE, DOT_SIZE});
        auto* dot = dotObject->AddComponent<Engine::UiImage>();
        dot->color = TEXT_COLOR;
        // Each dot starts as the spinner leaves an unlit one, so none looks lit before its first
        // update.
        dot->color.a = LoadingSpinner::DIM_ALPHA;
        dot->raycastTarget = false;
        // The spinner lights dots in the order they are added, here from the lowest x to the
        // highest.
        spinner->AddDot(dot);
    }
}

}  // namespace Project
