#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class SceneObject;
}

namespace Project {

// A decorative drill: its rolling part spins all the time, and its body can be shown and moved
// between two fixed local positions. The two positions are the same, so the move keeps the body
// in place; the timer still runs, which is what EndAnimation looks at.
class Drill : public Engine::Component {
public:
    static constexpr float MOVE_TIME = 1.0f;
    static inline const glm::vec3 MOVE_START_POSITION{0.0f, 2.25f, 0.0f};
    static inline const glm::vec3 MOVE_END_POSITION{0.0f, 2.25f, 0.0f};
    // Ten turns a second.
    static constexpr float ROLLING_DEGREES_PER_SECOND = 360.0f * 10.0f;

    // The template wires its parts.
    void SetDrillBody(Engine::SceneObject* body) { _drillBodyObj = body; }
    void SetDrillRolling(Engine::SceneObject* rolling) { _drillRollingObj = rolling; }

    // Shows the body, puts the drill at `position` and starts the body's move.
    void StartAnimation(const glm::vec3& position);
    // Hides the body while a move still runs; after it, the body stays visible.
    void EndAnimation();
    bool IsMoving() const { return _moveTimer > 0.0f; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Handle<Engine::SceneObject> _drillBodyObj;
    Engine::Handle<Engine::SceneObject> _drillRollingObj;
    float _moveTimer = 0.0f;
    float _rollingTimer = 0.0f;
};

}  // namespace Project
