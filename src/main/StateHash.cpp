/*
 * Reduces the local transforms and the object tree of the scenes to one 64-bit FNV-1a number, so
 * two states can be compared cheaply.
 */
#include "main/StateHash.h"

#include <vector>
#include "engine/BitCast.h"

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Glassfall {

namespace {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

// Feeds the low byte first by shifting, so 0x01020304 goes in as 04, 03, 02, 01 whatever the
// machine's byte order.
void Mix(std::uint64_t& hash, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (word >> shift) & 0xffu;
        hash *= FNV_PRIME;
    }
}

// Hashes the bits, not the value: 0.0 and -0.0 give different results.
void MixFloat(std::uint64_t& hash, float value) {
    Mix(hash, Engine::BitCast<std::uint32_t>(value));
}

void MixObject(std::uint64_t& hash, const Engine::SceneObject& object) {
    const Engine::Transform& transform = object.GetTransform();
    const glm::vec3& position = transform.LocalPosition();
    const glm::quat& rotation = transform.LocalRotation();
    const glm::vec3& scale = transform.LocalScale();
    for (const float value : {position.x, position.y, position.z, rotation.x, rotation.y,
                              rotation.z, rotation.w, scale.x, scale.y, scale.z}) {
        MixFloat(hash, value);
    }
    // Without the count, a parent with two children and a chain of three objects would feed the
    // same numbers.
    Mix(hash, static_cast<std::uint32_t>(object.ChildCount()));
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        MixObject(hash, *object.Child(i));
    }
}

void MixScene(std::uint64_t& hash, const Engine::Scene& scene) {
    const std::vector<Engine::SceneObject*> roots = scene.RootObjects();
    Mix(hash, static_cast<std::uint32_t>(roots.size()));
    for (const Engine::SceneObject* root : roots) {
        MixObject(hash, *root);
    }
}

}  // namespace

std::uint64_t HashSceneState(Engine::Runtime& runtime) {
    std::uint64_t hash = FNV_OFFSET;
    Engine::SceneSystem& scenes = runtime.GetScenes();
    // Order matters to the hash: the persistent scene first, then the loaded ones by index. A null
    // entry adds nothing.
    MixScene(hash, scenes.PersistentScene());
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (const Engine::Scene* scene = scenes.LoadedAt(i)) {
            MixScene(hash, *scene);
        }
    }
    return hash;
}

}  // namespace Glassfall
