#pragma once

namespace Engine {

// Colliders and ray casts.
class Physics {};

}  // namespace Engine
