/*
 * Takes a floor tile through its life cycle: FloatCompleted, Sinking, SinkCompleted, Floating,
 * FloatCompleted_RequirePostProcess and back to FloatCompleted. The Play methods set the moving
 * state at once and start a sequence that sets the finished one. The last step is left to the
 * caller through PostProcessOnFloatCompleted. Beside this cycle, Crack wears the tile down and
 * RefleshGoalReachable checks by path search whether a goal can be reached from it.
 */
#include "game/actors/Tile.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/EffectId.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"
#include "kiln/utility/ObjectExtensionMethods.h"
#include "pathfinding/Pathfinder.h"

namespace Project {

void Tile::SetParts(Engine::MeshRenderer* meshRenderer, Engine::Collider* collider,
                    std::shared_ptr<Engine::Material> normalMaterial,
                    std::shared_ptr<Engine::Material> crackedMaterial) {
    _meshRenderer = meshRenderer;
    _collider = collider;
    _normalMaterial = std::move(normalMaterial);
    _crackedMaterial = std::move(crackedMaterial);
}

void Tile::Initialize(Project::TileType tileType, Project::TilePoint tilePoint,
                      IngameScene* scene) {
    _tileType = tileType;
    _tilePoint = tilePoint;
    _scene = scene;
    _durability = IngameRule::TileDurabilityMax();
    if (tileType == Project::TileType::Outside) {
        // Goal floor is walked on but never seen.
        SetRendererEnabled(false);
    }
    // The height that PlayFloating returns to, so the tile must already be in its place when this
    // is called.
    _baseLocalPosition = GetTransform().LocalPosition();
    Object().SetName(fmt::format("Tile_{0}_{1}", tilePoint.x, tilePoint.y));
}

bool Tile::IsRecoveryEnabled() const {
    return _tileLifeState == Project::TileLifeState::SinkCompleted &&
           _sinkCompletedTimer >= IngameRule::TILE_SINK_RECOVERY_TIME;
}

void Tile::Update() {
    if (_tileLifeState == Project::TileLifeState::SinkCompleted &&
        _sinkCompletedTimer < IngameRule::TILE_SINK_RECOVERY_TIME) {
        // Capped at exactly the recovery time, which is the value IsRecoveryEnabled waits for.
        // Time counts while the tile is fully sunk, not while it is sinking.
        _sinkCompletedTimer = std::min(_sinkCompletedTimer + GetRuntime().GetTime().DeltaTime(),
                                       IngameRule::TILE_SINK_RECOVERY_TIME);
    }
}

void Tile::Crack() {
    // Just standing Inside tiles wear, and a maximum of zero or less turns wear off altogether.
    if (_tileType != Project::TileType::Inside ||
        _tileLifeState != Project::TileLifeState::FloatCompleted ||
        IngameRule::TileDurabilityMax() <= 0.0f) {
        return;
    }
    const float previous = _durability;
    // One frame's worth per hit, although hits come once per shot, not once per frame.
    const float next = previous - GetRuntime().GetTime().DeltaTime();
    _durability = next <= 0.0f ? 0.0f : next;
    const float showCrack = IngameRule::TileDurabilityShowCrack();
    // True for the one hit that crosses the threshold, so the material is not set again on later
    // hits. With a threshold of 0.5, a hit from 0.51 to 0.49 swaps it, and the next starts at 0.49
    // and does not. Reaching zero does not sink the tile here.
    if (previous > showCrack && _durability <= showCrack && _crackedMaterial != nullptr) {
        SetRendererMaterial(_crackedMaterial);
    }
}

void Tile::PlaySink(bool playCrack) {
    // Set before the start delay, so enemies stop counting the tile as floor while it is still
    // visible. The collider stays on until the sinking is over.
    _tileLifeState = Project::TileLifeState::Sinking;
    StopAllSequences();
    StartSequence(CoPlaySink(playCrack));
}

// Skips the animation: the tile counts as sunk at once, and its position and renderer are left as
// they are.
void Tile::ForceSink() {
    _tileLifeState = Project::TileLifeState::SinkCompleted;
    SetColliderEnabled(false);
}

void Tile::PlayFloating() {
    _tileLifeState = Project::TileLifeState::Floating;
    // Cancels a sink still in progress; the rise then starts from whatever height the tile has
    // reached.
    StopAllSequences();
    StartSequence(CoPlayFloating());
}

void Tile::PostProcessOnFloatCompleted() {
    _tileLifeState = Project::TileLifeState::FloatCompleted;
}

void Tile::RefleshGoalReachable() {
    if (_tileType != Project::TileType::Inside) {
        return;
    }
    // Started without stopping the others, as that would cut off a sink or rise in progress. In
    // the other direction, PlaySink and PlayFloating do cancel a check that is still waiting.
    StartSequence(CoRefleshGoalReachable());
}

Engine::Sequence Tile::CoPlaySink(bool playCrack) {
    if (IngameRule::TileDurabilityMax() > 0.0f && playCrack && _crackedMaterial != nullptr) {
        SetRendererMaterial(_crackedMaterial);
    }
    co_await Engine::Seconds{SINK_START_DELAY};
    if (IngameScene* scene = _scene.Get()) {
        scene->PlayPoolEffect(EffectId::GlassCracked, GetTransform().LocalPosition(),
                              CRACK_EFFECT_SECONDS);
    }
    // From here only the effect shows the breaking glass.
    SetRendererEnabled(false);
    // Measured from where the tile is now, not from its base position. The hidden tile still
    // travels, so SinkCompleted comes after the full sink time.
    const glm::vec3 dst = GetTransform().LocalPosition() + glm::vec3(0.0f, -SINK_DEPTH, 0.0f);
    co_await CoMoveLocalPosition(dst, IngameRule::TILE_SINK_TIME);
    _tileLifeState = Project::TileLifeState::SinkCompleted;
    SetColliderEnabled(false);
}

Engine::Sequence Tile::CoPlayFloating() {
    SetRendererEnabled(true);
    if (_normalMaterial != nullptr) {
        SetRendererMaterial(_normalMaterial);
    }
    // Aims at the stored base position instead of adding the depth back, so repeated cycles do not
    // drift.
    co_await CoMoveLocalPosition(_baseLocalPosition, IngameRule::TILE_FLOAT_TIME);
    // Not yet floor for an enemy, which accepts just FloatCompleted.
    _tileLifeState = Project::TileLifeState::FloatCompleted_RequirePostProcess;
    SetColliderEnabled(true);
}

// `animTime` must be above zero because t divides by it. With 0.5 seconds and frames of 0.2, t
// runs 0.4, 0.8, 1, and the end position stands for a frame before the caller goes on.
Engine::Sequence Tile::CoMoveLocalPosition(glm::vec3 dstLocalPosition, float animTime) {
    const glm::vec3 src = GetTransform().LocalPosition();
    float animTimer = animTime;
    for (;;) {
        animTimer = std::max(animTimer - GetRuntime().GetTime().DeltaTime(), 0.0f);
        const float t = Engine::Math::Clamp01((animTime - animTimer) / animTime);
        GetTransform().SetLocalPosition(Engine::Math::Lerp(src, dstLocalPosition, t));
        co_await Engine::NextFrame{};
        if (animTimer <= 0.0f) {
            co_return;
        }
    }
}

Engine::Sequence Tile::CoRefleshGoalReachable() {
    co_await Engine::NextFrame{};
    Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active();
    IngameScene* scene = _scene.Get();
    if (pathfinder == nullptr || scene == nullptr) {
        // No search can run, which counts as a failed one.
        _isGoalReachable = false;
        co_return;
    }
    // The same copy serves the search and the comparison afterwards, so path i still belongs to
    // goal i after the wait.
    const std::vector<glm::vec3> goals = scene->GoalPositions();
    const Pathfinding::PathSearch search =
        pathfinder->StartMultiTargetSearch(GetTransform().LocalPosition(), goals);
    co_await search;

    const auto& paths = search.Paths();
    bool reached = false;
    if (!search.Error() && !paths.empty()) {
        for (std::size_t i = 0; i < paths.size() && i < goals.size(); ++i) {
            // A path may stop short of its goal, so its last point is measured against the goal.
            // One that arrives is enough.
            if (!paths[i].empty() && glm::distance(paths[i].back(), goals[i]) <
                                         IngameRule::DISTANCE_DELTA_TILE_AND_NEWPATH) {
                reached = true;
                break;
            }
        }
    }
    // A failed search and one that reaches no goal are treated alike. Success leaves the flag as
    // it was.
    if (!reached) {
        _isGoalReachable = false;
    }
}

void Tile::SetRendererEnabled(bool enabled) {
    if (Engine::MeshRenderer* renderer = _meshRenderer.Get()) {
        Kiln::EnableSafe(renderer, enabled);
    }
}

void Tile::SetColliderEnabled(bool enabled) {
    if (Engine::Collider* collider = _collider.Get()) {
        Kiln::EnableSafe(collider, enabled);
    }
}

void Tile::SetRendererMaterial(const std::shared_ptr<Engine::Material>& material) {
    if (Engine::MeshRenderer* renderer = _meshRenderer.Get()) {
        renderer->SetMaterial(material);
    }
}

}  // namespace Project
