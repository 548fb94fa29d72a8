/*
 * Builds the fader as a root holding the canvas and the Transition, with a stretched image as its
 * child.
 */
#include "game/authoring/BlackFaderTemplate.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/app/Transition.h"

namespace Project {

Engine::SceneObject* BuildBlackFader(Engine::Runtime& runtime, Engine::SceneObject* parent) {
    Engine::SceneObject* root = runtime.CreateObject("BlackFader", parent);
    root->AddComponent<Engine::Canvas>()->sortingOrder = BLACK_FADER_SORTING_ORDER;
    auto* transition = root->AddComponent<Transition>();

    Engine::SceneObject* imageObject = runtime.CreateObject("Image", root);
    imageObject->AddComponent<Engine::UiRect>()->Stretch();
    auto* image = imageObject->AddComponent<Engine::UiImage>();
    // Transition changes only the alpha, so the black set here is the colour of every fade.
    image->color = {0.0f, 0.0f, 0.0f, 0.0f};
    // While it covers the screen it also takes the taps, so nothing is pressed blind.
    image->raycastTarget = true;
    image->SetEnabled(false);
    // Without this link fades would still run and call back, but cover nothing.
    transition->SetImage(image);
    return root;
}

}  // namespace Project
