#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace Engine {

class Runtime;
class Scene;

// A node of the scene tree: a name, an active flag, a layer, a transform and components. The
// scene owns its root objects and every object owns its children and components; everybody else
// holds a Handle. Objects are made by Runtime::CreateObject (or CreateChild) and go away through
// Runtime::Destroy at the end of the frame.
class SceneObject final : public Trackable {
public:
    static constexpr int LAYER_COUNT = 32;

    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    // Layers are 0..31; anything else is logged and ignored.
    void SetLayer(int layer);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    Runtime& GetRuntime() const { return _runtime; }
    Scene* GetScene() const { return _scene; }
    Handle<SceneObject> GetHandle() { return Handle<SceneObject>(this); }
    // True once Runtime::Destroy was called on this object or one of its parents.
    bool IsDestroyRequested() const;

    SceneObject* Parent() const { return _parent; }
    // Re-parents the object, keeping its local position, rotation and scale. A null parent makes
    // it a root of the scene it is in. Making an object its own descendant is refused.
    void SetParent(SceneObject* parent);
    SceneObject* CreateChild(std::string name);
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const;
    // The first direct child with this name; a '/' separated path walks down.
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                out.push_back(typed);
            }
        }
        for (const auto& child : _children) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(std::size_t index) const { return _components[index].get(); }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneSystem;

    void AttachComponent(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    void AssignScene(Scene* scene);
    std::unique_ptr<SceneObject> DetachFromOwner();
    std::unique_ptr<Component> ReleaseComponent(Component* component);

    // What every frame reads of an object (its runtime, parent, transform and activity) comes
    // first and together: a crowd of thousands of objects is read from beyond the cache, and
    // each line counts.
    Runtime& _runtime;
    SceneObject* _parent = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    int _layer = 0;
    Transform _transform;
    std::vector<std::unique_ptr<SceneObject>> _children;
    Scene* _scene = nullptr;
    std::string _name;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Engine
