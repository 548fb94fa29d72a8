/*
 * Builds the template scene as a root with the TemplateScene, a canvas below it and one centred
 * label. What the scene does lies in that component; this code only lays out the text.
 */
#include "game/authoring/TemplateSceneBuilder.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/app/SceneNames.h"
#include "game/app/TemplateScene.h"

namespace Project {

void BuildTemplateScene(Engine::Runtime& runtime, Engine::Scene& scene) {
    (void)scene;
    Engine::SceneObject* root = runtime.CreateObject(TEMPLATE_SCENE_NAME);
    root->AddComponent<TemplateScene>();

    Engine::SceneObject* canvasObject = runtime.CreateObject("Canvas", root);
    canvasObject->AddComponent<Engine::Canvas>();
    Engine::SceneObject* label = runtime.CreateObject("Label", canvasObject);
    auto* rect = label->AddComponent<Engine::UiRect>();
    rect->SetAnchor({0.5f, 0.5f});
    rect->sizeDelta = {900.0f, 120.0f};
    auto* text = label->AddComponent<Engine::UiText>();
    text->text = "Tap to continue";
    text->alignment = Engine::TextAlignment::MiddleCenter;
    // The text is only a prompt and is no target for taps itself.
    text->raycastTarget = false;
}

}  // namespace Project
