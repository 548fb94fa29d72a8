/*
 * Records the object's height once in Start, then after each frame's updates compares the current
 * height with it and switches the mesh renderer only on a change.
 */
#include "game/actors/GroundMark.h"

#include "engine/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace Project {

void GroundMark::Start() {
    _standingHeight = Object().GetTransform().Position().y;
}

void GroundMark::LateUpdate() {
    if (auto* renderer = Object().GetComponent<Engine::MeshRenderer>()) {
        const bool standing =
            Object().GetTransform().Position().y >= _standingHeight - DROP_TOLERANCE;
        if (renderer->Enabled() != standing) {
            renderer->SetEnabled(standing);
        }
    }
}

}  // namespace Project
