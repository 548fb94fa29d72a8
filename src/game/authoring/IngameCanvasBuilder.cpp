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
#include "game/authoring/CanvasParts.h"
#include "game/authoring/IngameAtlas.h"
#include "game/authoring/OverlayViewsBuilder.h"
#include "game/board/IngameRule.h"
#include "game/views/BoardSelectView.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LessonView.h"
#include "game/views/LoseResultView.h"
#include "game/views/PauseMenuView.h"
#include "game/views/PlayingView.h"
#include "game/views/StageText.h"

namespace Project {

using namespace CanvasParts;

namespace {

constexpr glm::vec4 HOME_DIM{0.01f, 0.04f, 0.09f, 0.25f};
constexpr float BULLET_SIZE = 84.0f;  // a slot as wide as its spacing: side by side, never over
constexpr float BULLET_SPACING = 84.0f;
constexpr float MARKER_SIZE = 150.0f;

// Home: the stage and the title high on a dark band that keeps them readable over the board;
// the prompt low in the middle and the switches in a column at the bottom left, clear of the
// gun, which takes the bottom right of every screen (from about 270 right of the middle and 1500
// down in these units).
constexpr float HOME_STAGE_Y = 170.0f;
constexpr float HOME_LOGO_Y = 470.0f;
constexpr float HOME_SUBTITLE_Y = 650.0f;
constexpr float HOME_BAND_Y = 560.0f;
constexpr glm::vec2 HOME_BAND_SIZE{6000.0f, 400.0f};  // from edge to edge of any screen
constexpr glm::vec4 HOME_BAND{0.01f, 0.04f, 0.09f, 0.82f};
constexpr float HOME_PROMPT_Y = 1560.0f;
constexpr float HOME_SOUND_Y = 1705.0f;
constexpr float HOME_VIBRATION_Y = 1840.0f;
constexpr glm::vec2 SWITCH_SIZE{480.0f, 120.0f};

// Home menu: the board select and the daily board, side by side under the title band (clear of
// the switches and the gun at the bottom).
constexpr float HOME_MENU_Y = 830.0f;
constexpr glm::vec2 HOME_MENU_BUTTON_SIZE{400.0f, 120.0f};
constexpr float HOME_MENU_BUTTON_X = 225.0f;

// Playing: the bullets along the top, the stage under them, the pause button in the top right
// corner beside the bullets (160 units: over 48 CSS pixels on the smallest phones).
constexpr float BULLETS_Y = 90.0f;
constexpr float PLAYING_STAGE_Y = 190.0f;
constexpr float PAUSE_BUTTON_SIZE = 160.0f;
constexpr float PAUSE_BUTTON_X = SAFE_WIDTH * 0.5f - 100.0f;
constexpr float PAUSE_BUTTON_Y = 100.0f;
constexpr glm::vec2 PAUSE_BAR_SIZE{30.0f, 84.0f};
constexpr float PAUSE_BAR_X = 26.0f;

// Results: the texts and the prompt high in the sky, above the enemies and the goal the camera
// looks at, so nothing is written over the board.
constexpr float RESULT_STAGE_Y = 170.0f;
constexpr float RESULT_TITLE_Y = 320.0f;
constexpr float RESULT_SUBTITLE_Y = 470.0f;
constexpr float RESULT_PROMPT_Y = 640.0f;
// The clear view's score under the subtitle, its prompt below the score; Share lower down, clear
// of the middle, where a tap goes on.
constexpr float RESULT_SCORE_Y = 600.0f;
constexpr float RESULT_STARS_Y = 720.0f;
constexpr float RESULT_BEST_Y = 830.0f;
constexpr float RESULT_SCORED_PROMPT_Y = 960.0f;
constexpr float RESULT_SHARE_Y = 1560.0f;
constexpr glm::vec2 SHARE_BUTTON_SIZE{400.0f, 120.0f};

// The pause button: a plate with two bars on it.
Engine::UiButton* BuildPauseButton(Engine::Runtime& runtime, Engine::SceneObject* area) {
    Engine::SceneObject* object = runtime.CreateObject("PauseButton", area);
    SafeRect(object, PAUSE_BUTTON_X, PAUSE_BUTTON_Y, glm::vec2(PAUSE_BUTTON_SIZE));
    object->AddComponent<Engine::UiImage>()->color = SWITCH_PLATE;
    auto* button = object->AddComponent<Engine::UiButton>();
    for (const float x : {-PAUSE_BAR_X, PAUSE_BAR_X}) {
        Engine::SceneObject* bar = runtime.CreateObject("Bar", object);
        Rect(bar, {0.5f, 0.5f}, {x, 0.0f}, PAUSE_BAR_SIZE);
        auto* image = bar->AddComponent<Engine::UiImage>();
        image->color = GLASS_TEXT;
        image->raycastTarget = false;
    }
    return button;
}

// The home view's way to the board select and the daily board (hidden until it is ready).
void BuildHomeMenu(Engine::Runtime& runtime, Engine::SceneObject* area, HomeView& view) {
    const auto button = [&](const char* name, const char* text, float x) {
        return PlateButton(runtime, area, name, text,
                           {x, HOME_MENU_Y, HOME_MENU_BUTTON_SIZE, 54.0f, SWITCH_PLATE})
            .button;
    };
    Engine::UiButton* boards = button("BoardsButton", "Boards", -HOME_MENU_BUTTON_X);
    Engine::UiButton* daily = button("DailyButton", "Daily", HOME_MENU_BUTTON_X);
    daily->Object().SetActive(false);
    view.SetMenuParts(boards, daily);
}

HomeView* BuildHomeView(Engine::Runtime& runtime, Engine::SceneObject* canvas) {
    Engine::SceneObject* root = FullScreen(runtime, "HomeView", canvas);
    Engine::UiButton* background = BackgroundButton(runtime, root, HOME_DIM);
    Engine::SceneObject* area = SafeArea(runtime, root);

    Engine::UiText* stage =
        Caption(runtime, area, "Stage", StageText(1), HOME_STAGE_Y, 72.0f, GOLD_TEXT, true);

    Engine::SceneObject* band = runtime.CreateObject("TitleBand", area);
    SafeRect(band, 0.0f, HOME_BAND_Y, HOME_BAND_SIZE);
    auto* bandImage = band->AddComponent<Engine::UiImage>();
    bandImage->color = HOME_BAND;
    bandImage->raycastTarget = false;

    Engine::SceneObject* logo = runtime.CreateObject("Logo", area);
    SafeRect(logo, 0.0f, HOME_LOGO_Y, {TEXT_WIDTH, 240.0f});
    Text(logo, "Glassfall", 180.0f, GLASS_TEXT, true);
    auto* logoButton = logo->AddComponent<Engine::UiButton>();
    logoButton->tint = false;

    Caption(runtime, area, "Subtitle", "Sink the floor. Trap them all.", HOME_SUBTITLE_Y, 54.0f,
            GLASS_TEXT, false);
    Caption(runtime, area, "Prompt", "Tap to start", HOME_PROMPT_Y, 72.0f, GOLD_TEXT, true);

    const auto homeSwitch = [&](const char* name, float y) {
        return PlateButton(runtime, area, name, "",
                           {SWITCH_X, y, SWITCH_SIZE, 54.0f, SWITCH_PLATE});
    };
    const Plate sound = homeSwitch("SoundSwitch", HOME_SOUND_Y);
    const Plate vibration = homeSwitch("VibrationSwitch", HOME_VIBRATION_Y);

    auto* view = root->AddComponent<HomeView>();
    view->SetParts(background, logoButton);
    view->SetSwitchParts({sound.button, sound.label, vibration.button, vibration.label, stage});
    view->ShowSwitches(true, true);
    BuildHomeMenu(runtime, area, *view);
    return view;
}

BulletView* BuildBulletView(Engine::Runtime& runtime, Engine::SceneObject* parent,
                            const Engine::SpriteAtlas& atlas) {
    Engine::SceneObject* root = runtime.CreateObject("Bullets", parent);
    SafeRect(root, 0.0f, BULLETS_Y, {BULLET_SPACING * IngameRule::BULLET_MAX_NUMBER, BULLET_SIZE});
    auto* bullets = root->AddComponent<BulletView>();
    for (int i = 0; i < IngameRule::BULLET_MAX_NUMBER; ++i) {
        Engine::SceneObject* slot = runtime.CreateObject("Bullet" + std::to_string(i), root);
        const float x =
            (static_cast<float>(i) - (IngameRule::BULLET_MAX_NUMBER - 1) * 0.5f) * BULLET_SPACING;
        Rect(slot, {0.5f, 0.5f}, {x, 0.0f}, {BULLET_SIZE, BULLET_SIZE});
        auto* slotImage = slot->AddComponent<Engine::UiImage>();
        slotImage->sprite = atlas.GetSprite(SPRITE_BULLET_SLOT);
        slotImage->preserveAspect = true;

        // Fills from the bottom while the magazine reloads, faint beside a loaded bullet.
        Engine::SceneObject* refill = FullScreen(runtime, "Refill", slot);
        auto* refillImage = refill->AddComponent<Engine::UiImage>();
        refillImage->sprite = atlas.GetSprite(SPRITE_BULLET_ON);
        refillImage->preserveAspect = true;
        refillImage->color = {1.0f, 1.0f, 1.0f, 0.45f};
        refillImage->fillMethod = Engine::UiFillMethod::Vertical;
        refillImage->fillAmount = 0.0f;
        refill->SetActive(false);

        Engine::SceneObject* on = FullScreen(runtime, "On", slot);
        auto* onImage = on->AddComponent<Engine::UiImage>();
        onImage->sprite = atlas.GetSprite(SPRITE_BULLET_ON);
        onImage->preserveAspect = true;

        auto* element = slot->AddComponent<BulletElementView>();
        element->SetOnImage(onImage);
        element->SetRefillImage(refillImage);
        bullets->AddBulletElementView(element);
    }
    return bullets;
}

PlayingView* BuildPlayingView(Engine::Runtime& runtime, Engine::SceneObject* canvasObject,
                              Engine::Camera* gameCamera, const Engine::SpriteAtlas& atlas) {
    Engine::SceneObject* root = FullScreen(runtime, "PlayingView", canvasObject);
    Engine::SceneObject* area = SafeArea(runtime, root);
    BulletView* bullets = BuildBulletView(runtime, area, atlas);
    Engine::UiText* stage =
        Caption(runtime, area, "Stage", StageText(1), PLAYING_STAGE_Y, 54.0f, GLASS_TEXT, false);
    Engine::UiButton* pause = BuildPauseButton(runtime, area);

    // The marker goes straight on the canvas, so that it can follow the finger anywhere.
    Engine::SceneObject* marker = runtime.CreateObject("TargetMarker", root);
    // Anchored at the canvas's centre, where the view's screen-to-canvas conversion measures
    // from; it never catches a tap, or it would hide the board under the finger.
    Rect(marker, {0.5f, 0.5f}, {0.0f, 0.0f}, {MARKER_SIZE, MARKER_SIZE});
    auto* markerImage = marker->AddComponent<Engine::UiImage>();
    markerImage->sprite = atlas.GetSprite(SPRITE_TARGET_MARKER);
    markerImage->color = {1.0f, 0.35f, 0.3f, 0.9f};
    markerImage->raycastTarget = false;

    Engine::SceneObject* cross = FullScreen(runtime, "Refused", marker);
    auto* crossImage = cross->AddComponent<Engine::UiImage>();
    crossImage->sprite = atlas.GetSprite(SPRITE_REFUSED_CROSS);
    crossImage->color = {0.85f, 0.87f, 0.9f, 0.95f};
    crossImage->raycastTarget = false;
    cross->SetActive(false);

    auto* view = root->AddComponent<PlayingView>();
    view->SetParts({gameCamera, canvasObject->GetComponent<Engine::Canvas>(), bullets, markerImage,
                    crossImage, stage, pause});
    return view;
}

template <class View>
View* BuildResultView(Engine::Runtime& runtime, Engine::SceneObject* canvas, const char* name,
                      const char* title, const char* subtitle, glm::vec4 titleColor,
                      float promptY) {
    Engine::SceneObject* root = FullScreen(runtime, name, canvas);
    Engine::UiButton* background = BackgroundButton(runtime, root, RESULT_DIM);
    Engine::SceneObject* area = SafeArea(runtime, root);
    Engine::UiText* stage =
        Caption(runtime, area, "Stage", StageText(1), RESULT_STAGE_Y, 72.0f, GOLD_TEXT, true);
    Caption(runtime, area, "Title", title, RESULT_TITLE_Y, 140.0f, titleColor, true);
    Caption(runtime, area, "Subtitle", subtitle, RESULT_SUBTITLE_Y, 56.0f, GLASS_TEXT, false);
    Engine::UiText* score =
        Caption(runtime, area, "Score", "", RESULT_SCORE_Y, 64.0f, GLASS_TEXT, true);
    Engine::UiText* stars =
        Caption(runtime, area, "Stars", "", RESULT_STARS_Y, 110.0f, GOLD_TEXT, false);
    Engine::UiText* best =
        Caption(runtime, area, "Best", "", RESULT_BEST_Y, 54.0f, GLASS_TEXT, false);
    Caption(runtime, area, "Prompt", "Tap to continue", promptY, 72.0f, GOLD_TEXT, true);
    auto* view = root->AddComponent<View>();
    view->SetBgButton(background);
    view->SetStageLabel(stage);
    view->SetScoreLabels(score, stars, best);
    Engine::UiButton* share =
        PlateButton(runtime, area, "ShareButton", "Share",
                    {0.0f, RESULT_SHARE_Y, SHARE_BUTTON_SIZE, 54.0f, SWITCH_PLATE})
            .button;
    share->Object().SetActive(false);
    view->SetShareButton(share);
    return view;
}

}  // namespace

IngameView* BuildIngameCanvas(Engine::Runtime& runtime, Engine::SceneObject* parent,
                              Engine::Camera* gameCamera, Engine::SceneObject* clearResultEffect) {
    const std::shared_ptr<Engine::SpriteAtlas> atlas = MakeIngameSpriteAtlas();
    runtime.GetResources().Store(INGAME_SPRITE_ATLAS_PATH, atlas);

    Engine::SceneObject* canvasObject = runtime.CreateObject("Canvas", parent);
    // Scaled so that the 9:16 reference fits inside the screen, whatever its shape.
    canvasObject->AddComponent<Engine::Canvas>()->fitInside = true;
    // The canvas's own rectangle, which the target marker is placed in.
    canvasObject->AddComponent<Engine::UiRect>()->Stretch();

    HomeView* home = BuildHomeView(runtime, canvasObject);
    PlayingView* playing = BuildPlayingView(runtime, canvasObject, gameCamera, *atlas);
    auto* clear = BuildResultView<ClearResultView>(runtime, canvasObject, "ClearResultView",
                                                   "Stage clear", "Every one of them sank.",
                                                   GOLD_TEXT, RESULT_SCORED_PROMPT_Y);
    auto* lose = BuildResultView<LoseResultView>(runtime, canvasObject, "LoseResultView",
                                                 "Too late", "One of them reached the goal.",
                                                 GLASS_TEXT, RESULT_PROMPT_Y);

    // Last, so that they lie over everything else.
    BoardSelectView* select = BuildBoardSelectView(runtime, canvasObject);
    PauseMenuView* menu = BuildPauseMenuView(runtime, canvasObject);
    LessonView* lesson = BuildLessonView(runtime, canvasObject);

    // Only the home view shows until the scene sets its first layout.
    clear->Object().SetActive(false);
    lose->Object().SetActive(false);
    menu->Object().SetActive(false);
    lesson->Object().SetActive(false);
    select->Object().SetActive(false);
    playing->TargetMarker()->Object().SetActive(false);
    playing->StageLabel()->Object().SetActive(false);
    playing->PauseButton()->Object().SetActive(false);

    auto* view = canvasObject->AddComponent<IngameView>();
    view->SetParts({atlas, home, playing, clear, clearResultEffect, lose, menu, lesson, select});
    return view;
}

}  // namespace Project
