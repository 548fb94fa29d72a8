/*
 * Gives lookup access to a scene's top-level objects through borrowed pointers; the scene keeps
 * ownership.
 */
#include "engine/Scene.h"

#include "engine/SceneObject.h"

namespace Engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}
// Defined here, where SceneObject is a complete type, because destroying _roots deletes the
// objects.
Scene::~Scene() = default;

SceneObject* Scene::Root(std::size_t index) const {
    return index < _roots.size() ? _roots[index].get() : nullptr;
}

// The list is a copy, so it stays walkable while roots are added or moved.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) {
        roots.push_back(root.get());
    }
    return roots;
}

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : _roots) {
        if (root->Name() == name) {
            return root.get();
        }
    }
    return nullptr;
}

}  // namespace Engine
