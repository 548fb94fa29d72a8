#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace Pathfinding {

// Names the object that the PathFollower on the same object walks to. The follower reads the
// target's position every step, so a moving target is followed; an empty or destroyed target
// leaves the follower without a destination.
class DestinationSetter : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> target;

    Engine::SceneObject* Target() const { return target.Get(); }
    void SetTarget(Engine::SceneObject* object) { target = object; }
    void ClearTarget() { target.Reset(); }

protected:
    void OnDetach() override;
};

}  // namespace Pathfinding
