/*
 * Animates a drill from two independent timers: one counts down the body's move, the other counts
 * up and turns the rolling part. StartAnimation arms the first, and Update advances both. The
 * parts are held through handles and fetched at each use, so a missing part is skipped while the
 * other keeps working.
 */
#include "game/actors/Drill.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void Drill::Awake() {
    // An unwired part is an authoring slip; say so once and let the rest of the drill work.
    if (!_drillBodyObj) {
        Engine::LogWarning("Drill on '{}' has no body object", Object().Name());
    }
    if (!_drillRollingObj) {
        Engine::LogWarning("Drill on '{}' has no rolling object", Object().Name());
    }
}

void Drill::StartAnimation(const glm::vec3& position) {
    if (Engine::SceneObject* body = _drillBodyObj.Get()) {
        Kiln::SetActiveSafe(body, true);
    }
    // The drill itself goes to the given position, while the body is reset to the start of its
    // move in its own local space.
    GetTransform().SetLocalPosition(position);
    if (Engine::SceneObject* body = _drillBodyObj.Get()) {
        body->GetTransform().SetLocalPosition(MOVE_START_POSITION);
    }
    _moveTimer = MOVE_TIME;
}

// Only the body is switched off; the timer keeps running, so IsMoving stays true until Update has
// counted it down.
void Drill::EndAnimation() {
    if (_moveTimer > 0.0f) {
        if (Engine::SceneObject* body = _drillBodyObj.Get()) {
            Kiln::SetActiveSafe(body, false);
        }
    }
}

void Drill::Update() {
    const float deltaTime = GetRuntime().GetTime().DeltaTime();
    if (_moveTimer > 0.0f) {
        // Stopping at exactly 0 makes r end at exactly 1, so the last step places the body on its
        // end position. With 0.25 seconds left, r is 0.75.
        _moveTimer = std::max(_moveTimer - deltaTime, 0.0f);
        const float r = 1.0f - _moveTimer / MOVE_TIME;
        if (Engine::SceneObject* body = _drillBodyObj.Get()) {
            body->GetTransform().SetLocalPosition(MOVE_START_POSITION * (1.0f - r) +
                                                  MOVE_END_POSITION * r);
        }
    }
    _rollingTimer += deltaTime;
    if (Engine::SceneObject* rolling = _drillRollingObj.Get()) {
        // The angle comes from the total time, not from a step per frame, so the speed is
        // independent of the frame rate: 0.05 seconds give 180 degrees.
        rolling->GetTransform().SetLocalRotation(
            Engine::Math::Euler(0.0f, 0.0f, _rollingTimer * ROLLING_DEGREES_PER_SECOND));
    }
}

}  // namespace Project
