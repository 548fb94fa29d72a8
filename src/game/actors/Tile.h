#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"
#include "game/actors/TileLifeState.h"
#include "game/actors/TileType.h"
#include "game/board/TilePoint.h"

namespace Engine {
class Collider;
class Material;
class MeshRenderer;
}  // namespace Engine

namespace Project {

class IngameScene;

// One hexagonal floor cell of the board. The board construction places it and calls Initialize;
// from then on the in-game scene decides when it sinks, enemies mark it stepped while they stand
// on it, and the tile animates its own sinking (and the float-back that the dormant recovery
// check would use).
class Tile : public Engine::Component {
public:
    // How far below its resting height a tile sinks.
    static constexpr float SINK_DEPTH = 0.5f;
    // The glass holds for a moment before it breaks.
    static constexpr float SINK_START_DELAY = 0.125f;
    // How long a sinking tile borrows the glass-break effect from the pool.
    static constexpr float CRACK_EFFECT_SECONDS = 0.75f;

    // The template wires its parts; either material may be absent.
    void SetParts(Engine::MeshRenderer* meshRenderer, Engine::Collider* collider,
                  std::shared_ptr<Engine::Material> normalMaterial,
                  std::shared_ptr<Engine::Material> crackedMaterial);

    // Called once, after the board construction has put the tile at its cell's position. The
    // scene may be none (a tile on its own plays no pooled effect and probes no goals).
    void Initialize(Project::TileType tileType, Project::TilePoint tilePoint, IngameScene* scene);

    Project::TilePoint TilePoint() const { return _tilePoint; }
    Project::TileType TileType() const { return _tileType; }
    Project::TileLifeState TileLifeState() const { return _tileLifeState; }
    // Some enemy stands on the tile or walks to it.
    bool IsStepped() const { return _stepCount > 0; }
    bool IsGoalReachable() const { return _isGoalReachable; }
    float Durability() const { return _durability; }
    void SetDurability(float durability) { _durability = durability; }
    // Sunk long enough to float back.
    bool IsRecoveryEnabled() const;
    float SinkCompletedTimer() const { return _sinkCompletedTimer; }
    const glm::vec3& BaseLocalPosition() const { return _baseLocalPosition; }

    Engine::MeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }
    Engine::Collider* Collider() const { return _collider.Get(); }

    // One mark for each enemy on the tile or on its way to it, so that the one in front leaving
    // does not free the tile under the one behind. A cancel without a mark changes nothing.
    void Step() { ++_stepCount; }
    void CancelStep() {
        if (_stepCount > 0) {
            --_stepCount;
        }
    }

    // Spends durability by the frame's time step; shows the cracked look when it crosses half.
    void Crack();
    // Starts sinking; playCrack is true for a shot tile, false for a cut-off one.
    void PlaySink(bool playCrack);
    // Sunk at once, without animation.
    void ForceSink();
    void PlayFloating();
    void PostProcessOnFloatCompleted();
    // Asks the path-finding package whether any goal can still be reached from here; can only
    // clear IsGoalReachable. Goal floor ignores it.
    void RefleshGoalReachable();

protected:
    void Update() override;

private:
    Engine::Sequence CoPlaySink(bool playCrack);
    Engine::Sequence CoPlayFloating();
    Engine::Sequence CoRefleshGoalReachable();
    // Moves linearly from where the tile is to `dstLocalPosition` in `animTime` seconds of
    // scaled time, one step a frame starting now; ends one frame after the last step.
    Engine::Sequence CoMoveLocalPosition(glm::vec3 dstLocalPosition, float animTime);
    void SetRendererEnabled(bool enabled);
    void SetColliderEnabled(bool enabled);
    void SetRendererMaterial(const std::shared_ptr<Engine::Material>& material);

    Project::TilePoint _tilePoint;
    Engine::Handle<Engine::MeshRenderer> _meshRenderer;
    Engine::Handle<Engine::Collider> _collider;
    std::shared_ptr<Engine::Material> _normalMaterial;
    std::shared_ptr<Engine::Material> _crackedMaterial;
    Project::TileType _tileType = Project::TileType::Inside;
    Project::TileLifeState _tileLifeState = Project::TileLifeState::FloatCompleted;
    int _stepCount = 0;
    bool _isGoalReachable = true;
    Engine::Handle<IngameScene> _scene;
    float _durability = 0.0f;
    float _sinkCompletedTimer = 0.0f;
    glm::vec3 _baseLocalPosition{0.0f};
};

}  // namespace Project
