// The match's one answer to "can a tap shoot here now, and if not, why", and the two things every
// caller needs to ask it: the match now shown and where a cell shows on the screen.

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/actors/Tile.h"
#include "game/app/LayerDef.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"
#include "kiln/input/TouchUtility.h"
#include "kiln/scenemanagement/SceneManager.h"

namespace Project {

// These names are also what ShotRefusalFromName compares against, so each must stay unique and a
// new refusal needs its case here.
const char* ShotRefusalName(ShotRefusal refusal) {
    switch (refusal) {
        case ShotRefusal::None:
            return "none";
        case ShotRefusal::NotInPlay:
            return "notInPlay";
        case ShotRefusal::OverUi:
            return "overUi";
        case ShotRefusal::Reload:
            return "reload";
        case ShotRefusal::CoolTime:
            return "coolTime";
        case ShotRefusal::NoCamera:
            return "noCamera";
        case ShotRefusal::Nothing:
            return "nothing";
        case ShotRefusal::Water:
            return "water";
        case ShotRefusal::NotTile:
            return "notTile";
        case ShotRefusal::Goal:
            return "goal";
        case ShotRefusal::Sinking:
            return "sinking";
        case ShotRefusal::Stepped:
            return "stepped";
    }
    // Reached only by a value outside the cases above, such as a bad cast.
    return "unknown";
}

// Goes through the values from NotInPlay to Stepped and compares names, so those two must stay the
// first and last refusals with no gaps between. "water" gives Water; "none" and an unknown name
// both give None, so a caller cannot tell those two apart.
ShotRefusal ShotRefusalFromName(std::string_view name) {
    for (auto value = static_cast<int>(ShotRefusal::NotInPlay);
         value <= static_cast<int>(ShotRefusal::Stepped); ++value) {
        const auto refusal = static_cast<ShotRefusal>(value);
        if (name == ShotRefusalName(refusal)) {
            return refusal;
        }
    }
    return ShotRefusal::None;
}

IngameScene* IngameScene::Current() {
    Kiln::SceneManagement::SceneManager* manager =
        Kiln::SceneManagement::SceneManager::BaseInstance();
    // The cast gives null when the primary scene is of another type, so callers get a match scene
    // or nothing.
    return manager != nullptr ? dynamic_cast<IngameScene*>(manager->CurrentPrimaryScene())
                              : nullptr;
}

std::optional<glm::vec2> IngameScene::TileScreenPoint(TilePoint tilePoint) const {
    const Engine::Camera* camera = _gameCamera.Get();
    if (camera == nullptr) {
        return std::nullopt;
    }
    glm::vec3 world = IngameRule::CalcTilePosition(tilePoint.x, tilePoint.y);
    // The cell position is taken as local to the ground, so a moved or turned ground carries the
    // point with it. Without a ground it is used as a world position.
    if (const Engine::SceneObject* ground = _ground.Get()) {
        world = ground->GetTransform().TransformPoint(world);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A point at or behind the camera has no place on the screen. Written as a negation, the test
    // also turns away a depth that is not a number.
    if (!(screen.z > 0.0f)) {
        return std::nullopt;
    }
    return glm::vec2(screen.x, screen.y);
}

// The first reason that applies wins: a goal tile that is also stepped on reports Goal. Only an
// inside tile that has finished floating up and has nobody on it can be shot.
ShotRefusal IngameScene::CheckTileShot(const Tile* tile) {
    if (tile == nullptr) {
        return ShotRefusal::NotTile;
    }
    if (tile->TileType() != TileType::Inside) {
        return ShotRefusal::Goal;
    }
    if (tile->TileLifeState() != TileLifeState::FloatCompleted) {
        return ShotRefusal::Sinking;
    }
    if (tile->IsStepped()) {
        return ShotRefusal::Stepped;
    }
    return ShotRefusal::None;
}

IngameScene::ShotCheck IngameScene::CheckShot(const glm::vec3& touchPosition,
                                              float timersAhead) const {
    if (_state != State::Playing) {
        return {nullptr, ShotRefusal::NotInPlay};
    }
    if (Kiln::TouchUtility::IsAnyUITouched({touchPosition.x, touchPosition.y})) {
        return {nullptr, ShotRefusal::OverUi};
    }
    if (_reloadTimer > timersAhead) {
        return {nullptr, ShotRefusal::Reload};
    }
    if (_touchCoolTimer > timersAhead) {
        return {nullptr, ShotRefusal::CoolTime};
    }
    const Engine::Camera* camera = _gameCamera.Get();
    if (camera == nullptr) {
        return {nullptr, ShotRefusal::NoCamera};
    }
    const Engine::Ray ray = camera->ScreenPointToRay({touchPosition.x, touchPosition.y});
    const auto hit = GetRuntime().GetPhysics().Raycast(ray);
    if (!hit || hit->object == nullptr) {
        return {nullptr, ShotRefusal::Nothing};
    }
    // Water is told apart by its layer before any tile is looked for, so it gets its own reason
    // instead of NotTile.
    if (hit->object->Layer() == LayerDef::Water) {
        return {nullptr, ShotRefusal::Water};
    }
    // Tile templates carry their collider on a direct child; anything else hit first (an
    // enemy, a prop) shoots nothing.
    Engine::SceneObject* parent = hit->object->Parent();
    Tile* tile = parent != nullptr ? parent->GetComponent<Tile>() : nullptr;
    // The tile goes back even when it is refused, so the caller can see which one was hit; it is
    // null when the hit object's parent carries none.
    return {tile, CheckTileShot(tile)};
}

}  // namespace Project
