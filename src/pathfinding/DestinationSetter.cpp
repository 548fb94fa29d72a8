#include "pathfinding/DestinationSetter.h"

#include "pathfinding/PathFollower.h"

namespace Pathfinding {

void DestinationSetter::OnDetach() {
    // The followers on this object keep a plain pointer to it, read every step.
    for (PathFollower* follower : Object().GetComponents<PathFollower>()) {
        follower->ForgetDestinationSetter(this);
    }
}

}  // namespace Pathfinding
