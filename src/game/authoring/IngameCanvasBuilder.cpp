#include "game/authoring/IngameCanvasBuilder.h"

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/authoring/IngameAtlas.h"
#include "game/board/IngameRule.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LoseResultView.h"
#include "game/views/PlayingView.h"

namespace Project {

namespace {

constexpr glm::vec4 GLASS_TEXT{0.82f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 GOLD_TEXT{1.0f, 0.86f, 0.42f, 1.0f};
constexpr glm::vec4 HOME_DIM{0.01f, 0.04f, 0.09f, 0.25f};
constexpr glm::vec4 RESULT_DIM{0.01f, 0.04f, 0.09f, 0.55f};
constexpr float BULLET_SIZE = 96.0f;
constexpr float BULLET_SPACING = 84.0f;
constexpr float BULLETS_FROM_TOP = 90.0f;
constexpr float MARKER_SIZE = 150.0f;

Engine::UiRect* Rect(Engine::SceneObject* object, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
    auto* rect = object->AddComponent<Engine::UiRect>();
    rect->SetAnchor(anchor);
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Engine::SceneObject* FullScreen(Engine::Runtime& runtime, const char* name,
                                Engine::SceneObject* parent) {
    Engine::SceneObject* object = runtime.CreateObject(name, parent);
    object->AddComponent<Engine::UiRect>()->Stretch();
    return object;
}

Engine::UiText* Text(Engine::SceneObject* object, const std::string& text, float size,
                     glm::vec4 color, bool bold) {
    auto* label = object->AddComponent<Engine::UiText>();
    label->text = text;
    label->fontSize = size;
    label->alignment = Engine::TextAlignment::MiddleCenter;
    label->color = color;
    label->bold = bold;
    return label;
}

// A label that lets taps through to the button under it.
void Caption(Engine::Runtime& runtime, Engine::SceneObject* parent, const char* name,
             const std::string& text, float y, float size, glm::vec4 color, bool bold) {
    Engine::SceneObject* object = runtime.CreateObject(name, parent);
    Rect(object, {0.5f, 0.5f}, {0.0f, y}, {1000.0f, size * 1.6f});
    Text(object, text, size, color, bold)->raycastTarget = false;
}

// The whole screen as one button, dimmed by `dim`.
Engine::UiButton* BackgroundButton(Engine::Runtime& runtime, Engine::SceneObject* parent,
                                   glm::vec4 dim) {
    Engine::SceneObject* object = FullScreen(runtime, "Background", parent);
    object->AddComponent<Engine::UiImage>()->color = dim;
    auto* button = object->AddComponent<Engine::UiButton>();
    button->tint = false;
    return button;
}

HomeView* BuildHomeView(Engine::Runtime& runtime, Engine::SceneObject* canvas) {
    Engine::SceneObject* root = FullScreen(runtime, "HomeView", canvas);
    Engine::UiButton* background = BackgroundButton(runtime, root, HOME_DIM);

    Engine::SceneObject* logo = runtime.CreateObject("Logo", root);
    Rect(logo, {0.5f, 0.3f}, {0.0f, 0.0f}, {900.0f, 240.0f});
    Text(logo, "Glassfall", 180.0f, GLASS_TEXT, true);
    auto* logoButton = logo->AddComponent<Engine::UiButton>();
    logoButton->tint = false;

    Caption(runtime, root, "Subtitle", "Sink the floor. Trap them all.", -200.0f, 54.0f, GLASS_TEXT,
            false);
    Caption(runtime, root, "Prompt", "Tap to start", 620.0f, 72.0f, GOLD_TEXT, true);

    auto* view = root->AddComponent<HomeView>();
    view->SetParts(background, logoButton);
    return view;
}

BulletView* BuildBulletView(Engine::Runtime& runtime, Engine::SceneObject* parent,
                            const Engine::SpriteAtlas& atlas) {
    Engine::SceneObject* root = runtime.CreateObject("Bullets", parent);
    Rect(root, {0.5f, 0.0f}, {0.0f, BULLETS_FROM_TOP},
         {BULLET_SPACING * IngameRule::BULLET_MAX_NUMBER, BULLET_SIZE});
    auto* bullets = root->AddComponent<BulletView>();
    for (int i = 0; i < IngameRule::BULLET_MAX_NUMBER; ++i) {
        Engine::SceneObject* slot = runtime.CreateObject("Bullet" + std::to_string(i), root);
        const float x =
            (static_cast<float>(i) - (IngameRule::BULLET_MAX_NUMBER - 1) * 0.5f) * BULLET_SPACING;
        Rect(slot, {0.5f, 0.5f}, {x, 0.0f}, {BULLET_SIZE, BULLET_SIZE});
        auto* slotImage = slot->AddComponent<Engine::UiImage>();
        slotImage->sprite = atlas.GetSprite(SPRITE_BULLET_SLOT);
        slotImage->preserveAspect = true;

        Engine::SceneObject* on = FullScreen(runtime, "On", slot);
        auto* onImage = on->AddComponent<Engine::UiImage>();
        onImage->sprite = atlas.GetSprite(SPRITE_BULLET_ON);
        onImage->preserveAspect = true;

        auto* element = slot->AddComponent<BulletElementView>();
        element->SetOnImage(onImage);
        bullets->AddBulletElementView(element);
    }
    return bullets;
}

PlayingView* BuildPlayingView(Engine::Runtime& runtime, Engine::SceneObject* canvasObject,
                              Engine::Camera* gameCamera, const Engine::SpriteAtlas& atlas) {
    Engine::SceneObject* root = FullScreen(runtime, "PlayingView", canvasObject);
    BulletView* bullets = BuildBulletView(runtime, root, atlas);

    Engine::SceneObject* marker = runtime.CreateObject("TargetMarker", root);
    // Anchored at the canvas's centre, where the view's screen-to-canvas conversion measures
    // from; it never catches a tap, or it would hide the board under the finger.
    Rect(marker, {0.5f, 0.5f}, {0.0f, 0.0f}, {MARKER_SIZE, MARKER_SIZE});
    auto* markerImage = marker->AddComponent<Engine::UiImage>();
    markerImage->sprite = atlas.GetSprite(SPRITE_TARGET_MARKER);
    markerImage->color = {1.0f, 0.35f, 0.3f, 0.9f};
    markerImage->raycastTarget = false;

    auto* view = root->AddComponent<PlayingView>();
    view->SetParts(
        {gameCamera, canvasObject->GetComponent<Engine::Canvas>(), bullets, markerImage});
    return view;
}

template <class View>
View* BuildResultView(Engine::Runtime& runtime, Engine::SceneObject* canvas, const char* name,
                      const char* title, const char* subtitle, glm::vec4 titleColor) {
    Engine::SceneObject* root = FullScreen(runtime, name, canvas);
    Engine::UiButton* background = BackgroundButton(runtime, root, RESULT_DIM);
    Caption(runtime, root, "Title", title, -160.0f, 140.0f, titleColor, true);
    Caption(runtime, root, "Subtitle", subtitle, 20.0f, 56.0f, GLASS_TEXT, false);
    Caption(runtime, root, "Prompt", "Tap to continue", 560.0f, 72.0f, GOLD_TEXT, true);
    auto* view = root->AddComponent<View>();
    view->SetBgButton(background);
    return view;
}

}  // namespace

IngameView* BuildIngameCanvas(Engine::Runtime& runtime, Engine::SceneObject* parent,
                              Engine::Camera* gameCamera, Engine::SceneObject* clearResultEffect) {
    const std::shared_ptr<Engine::SpriteAtlas> atlas = MakeIngameSpriteAtlas();
    runtime.GetResources().Store(INGAME_SPRITE_ATLAS_PATH, atlas);

    Engine::SceneObject* canvasObject = runtime.CreateObject("Canvas", parent);
    canvasObject->AddComponent<Engine::Canvas>();
    // The canvas's own rectangle, which the target marker is placed in.
    canvasObject->AddComponent<Engine::UiRect>()->Stretch();

    HomeView* home = BuildHomeView(runtime, canvasObject);
    PlayingView* playing = BuildPlayingView(runtime, canvasObject, gameCamera, *atlas);
    auto* clear =
        BuildResultView<ClearResultView>(runtime, canvasObject, "ClearResultView", "Stage clear",
                                         "Every one of them sank.", GOLD_TEXT);
    auto* lose =
        BuildResultView<LoseResultView>(runtime, canvasObject, "LoseResultView", "Too late",
                                        "One of them reached the goal.", GLASS_TEXT);

    // Only the home view shows until the scene sets its first layout.
    clear->Object().SetActive(false);
    lose->Object().SetActive(false);
    playing->TargetMarker()->Object().SetActive(false);

    auto* view = canvasObject->AddComponent<IngameView>();
    view->SetParts({atlas, home, playing, clear, clearResultEffect, lose});
    return view;
}

}  // namespace Project
