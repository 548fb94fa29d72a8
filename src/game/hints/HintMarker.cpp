/*
 * Drives the hint ring once a frame from the state of the match. Update reads the board and its
 * plan once through Prepare, lets CountOutcome keep the loss streak, and then either shows the
 * ring on the first planned tile still standing or hides it. _due says that this match has a plan
 * to show, and _over is a latch that nothing here clears, so a finished hint does not come back.
 * The scene is held by handle, and a scene that has gone only hides the ring.
 */
#include "game/hints/HintMarker.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Trig.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/board/IngameRule.h"
#include "game/board/TilePattern.h"
#include "game/match/IngameScene.h"

namespace Project {

namespace {
CommonData* Common() {
    const SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? manager->GetCommonData() : nullptr;
}
}  // namespace

void HintMarker::SetScene(IngameScene* scene) {
    _scene = Engine::Handle<IngameScene>(scene);
    Hide();
}

std::optional<TilePoint> HintMarker::MarkedTile() const {
    if (!_showing || !_marked) {
        return std::nullopt;
    }
    return _plan[*_marked].tile;
}

// Reads the scene and its pattern without a check, so Update calls it only when both are there.
void HintMarker::Prepare() {
    _prepared = true;
    const CommonData* common = Common();
    const int stageId = common != nullptr ? common->stageId : 1;
    const std::string board(_scene.Get()->TilePatternData()->Name());
    const int losses = common != nullptr ? common->LossesInARowOn(board) : 0;
    const bool afterLosses = losses >= LOSSES_IN_A_ROW_FOR_HINT;
    _due = stageId == 1 || afterLosses;
    // On stage 1 after two losses both reasons hold, and the hint then outlasts the first shot.
    _endsAtFirstShot = !afterLosses;
    if (!_due) {
        return;
    }
    // Withdrawn until a plan is found, so every early return below means no hint. A true _due
    // therefore promises Update a plan with at least one shot.
    _due = false;
    const auto text =
        GetRuntime().GetResources().Load<Engine::TextAsset>(HintPlanBook::RESOURCE_PATH);
    if (text == nullptr) {
        Engine::LogWarning("No hint plans in the assets ({}.json); the match shows no hint",
                           HintPlanBook::RESOURCE_PATH);
        return;
    }
    std::string error;
    const std::optional<HintPlanBook> book = HintPlanBook::Parse(text->text, error);
    if (!book) {
        Engine::LogWarning("The hint plans ({}.json) cannot be read: {}; the match shows no hint",
                           HintPlanBook::RESOURCE_PATH, error);
        return;
    }
    if (const std::vector<HintShot>* plan = book->Find(board)) {
        _plan = *plan;
        _due = true;
    }
}

void HintMarker::CountOutcome() {
    const IngameScene::State state = _scene.Get()->CurrentState();
    // The result states last many frames; the latch counts the match once.
    if (_outcomeCounted ||
        (state != IngameScene::State::WinResult && state != IngameScene::State::LoseResult)) {
        return;
    }
    _outcomeCounted = true;
    CommonData* common = Common();
    const TilePattern* pattern = _scene.Get()->TilePatternData();
    if (common == nullptr || pattern == nullptr) {
        return;
    }
    if (state == IngameScene::State::LoseResult) {
        common->CountLossOn(pattern->Name());
    } else {
        common->lossesInARow = 0;
    }
}

// Searches from the start each time, so tiles lost out of order are skipped: with the first and
// third of three gone, the result is index 1.
std::optional<std::size_t> HintMarker::NextStanding() const {
    const IngameScene& scene = *_scene.Get();
    for (std::size_t i = 0; i < _plan.size(); ++i) {
        // A tile under an enemy still stands: the hint shows it, the tap waits for the enemy.
        if (IsStandingTileRefusal(IngameScene::CheckTileShot(scene.GetTile(_plan[i].tile)))) {
            return i;
        }
    }
    return std::nullopt;
}

void HintMarker::Update() {
    IngameScene* scene = _scene.Get();
    if (scene == nullptr) {
        Hide();
        return;
    }
    if (!_prepared && scene->TilePatternData() != nullptr) {
        Prepare();
    }
    CountOutcome();
    const IngameScene::State state = scene->CurrentState();
    if (!_due || _over ||
        (state != IngameScene::State::Home && state != IngameScene::State::Playing)) {
        Hide();
        return;
    }
    const double now = GetRuntime().GetTime().TimeSinceStart();
    if (state == IngameScene::State::Playing && !_playing) {
        _playing = true;
        _playStart = now;
    }
    const bool shotFired =
        scene->BulletNumber() != IngameRule::BULLET_MAX_NUMBER || scene->ReloadTimer() > 0.0f;
    // With the last planned shot at 12 s, the hint ends once play has run more than 17 s.
    const bool pastPlan = _playing && now - _playStart > _plan.back().time + PLAN_GRACE_SECONDS;
    const std::optional<std::size_t> next = NextStanding();
    if ((_endsAtFirstShot && shotFired) || pastPlan || !next) {
        _over = true;
        Hide();
        return;
    }
    Show(*next);
}

void HintMarker::Show(std::size_t index) {
    _marked = index;
    _showing = true;
    Place(_plan[index].tile);
    const float phase = static_cast<float>(GetRuntime().GetTime().UnscaledTime()) / PULSE_SECONDS;
    // Maps the sine to 0..1, so the scale runs from 1.0 to 1.18 and passes 1.09 at phase 0.
    const float swell = 0.5f + 0.5f * Engine::Math::Sin(phase * 2.0f * Engine::Math::PI);
    Object().GetTransform().SetLocalScale(glm::vec3(1.0f + PULSE_SCALE * swell));
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        Object().Child(i)->SetActive(true);
    }
}

// Switches the children and leaves this object as it is. _marked keeps its old value, which is why
// MarkedTile tests _showing first.
void HintMarker::Hide() {
    _showing = false;
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        Object().Child(i)->SetActive(false);
    }
}

void HintMarker::Place(TilePoint tile) {
    glm::vec3 world = IngameRule::CalcTilePosition(tile.x, tile.y);
    if (const Engine::SceneObject* ground = _scene.Get()->Ground()) {
        world = ground->GetTransform().TransformPoint(world);
    }
    // Added after the transform, so the height is in world units whatever the ground's scale.
    world.y += RING_HEIGHT;
    Object().GetTransform().SetPosition(world);
}

}  // namespace Project
