#include "game/authoring/PoseTurnCache.h"

#include "engine/BitCast.h"
#include "engine/MathUtil.h"
#include "engine/Trig.h"

namespace Project {

namespace {

// A turn about axis x, y or z, built as Engine::Math::Euler builds each of its three.
template <int Axis>
glm::quat TurnAbout(float degrees) {
    const float radians = degrees * Engine::Math::DEG_TO_RAD;
    const float half = radians * 0.5f;
    const float s = Engine::Math::Sin(half);
    // The products with 0 stay: they give -0 for a negative sine, as the general turn does.
    constexpr glm::vec3 AXIS(Axis == 0 ? 1.0f : 0.0f, Axis == 1 ? 1.0f : 0.0f,
                             Axis == 2 ? 1.0f : 0.0f);
    return {Engine::Math::Cos(half), AXIS.x * s, AXIS.y * s, AXIS.z * s};
}

}  // namespace

const glm::quat& PoseTurnCache::Euler(float xDegrees, float zDegrees) {
    const auto x = Engine::BitCast<std::uint32_t>(xDegrees);
    const auto z = Engine::BitCast<std::uint32_t>(zDegrees);
    const std::uint32_t mixed = (x ^ (z * 0x9e3779b9u)) * 0x85ebca6bu;
    Slot& slot = _slots[(mixed >> 24) & (SLOTS - 1)];
    if (!slot.used || slot.x != x || slot.z != z) {
        // The order of Euler(x, 0, z): about y (by 0), then x, then z.
        slot.turn = TurnAbout<1>(0.0f) * TurnAbout<0>(xDegrees) * TurnAbout<2>(zDegrees);
        slot.x = x;
        slot.z = z;
        slot.used = true;
    }
    return slot.turn;
}

}  // namespace Project
