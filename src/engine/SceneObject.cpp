/*
 * Keeps a tree of owned nodes consistent while they are switched on and off, moved and given
 * components. Each node caches its own flag combined with its parent's activity; a change made by
 * SetActive or SetParent goes through RefreshActiveInHierarchy, which carries it down the subtree
 * and reports it to the runtime component by component. Ownership sits in unique_ptr lists, either
 * a parent's children or the scene's roots, so a move takes the pointer out of one list before it
 * enters another.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : _runtime(runtime), _transform(*this), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // A root has no parent to hold it back, so it counts as having an active one. Under an
    // inactive parent only the own flag changes here: the combined value stays false and no hook
    // runs.
    RefreshActiveInHierarchy(_parent == nullptr || _parent->_activeInHierarchy);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    // An unchanged result ends the walk for the whole subtree, since the children depend on this
    // object only through this value.
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    // The passes keep a copy of the activity beside each component; it follows at once, before
    // the hooks below run any game code.
    for (const auto& component : _components) {
        _runtime.OnComponentStateChanged(*component);
    }
    // By index: Awake may add components and children here, which moves the arrays. What it
    // adds already has the new activity, so meeting it in the walk does nothing more.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (now) {
            _runtime.OnComponentActivated(*_components[i]);
        } else {
            _runtime.OnComponentDeactivated(*_components[i]);
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RefreshActiveInHierarchy(now);
    }
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        LogWarning("Layer {} of '{}' is outside 0..{}; ignored", layer, _name, LAYER_COUNT - 1);
        return;
    }
    _layer = layer;
}

bool SceneObject::IsDestroyRequested() const {
    for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
        if (o->_destroyRequested) {
            return true;
        }
    }
    return false;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = _parent; o != nullptr; o = o->_parent) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

SceneObject* SceneObject::Child(std::size_t index) const {
    return index < _children.size() ? _children[index].get() : nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // Without a slash, `slash` is npos and the head is the whole path. For "arm/hand" the head is
    // "arm" and the search goes on for "hand" inside that child. Only the first child named "arm"
    // is entered; a later one of the same name is not tried.
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : _children) {
        if (child->_name == head) {
            return slash == std::string_view::npos ? child.get()
                                                   : child->FindChild(path.substr(slash + 1));
        }
    }
    return nullptr;
}

SceneObject* SceneObject::CreateChild(std::string name) {
    return _runtime.CreateObject(std::move(name), this);
}

// Hands the owning pointer to the caller, who must store it or the object dies with it. `_parent`
// and `_scene` stay as they were. Null means that no list held the object.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    auto take = [this](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const auto& owned) { return owned.get() == this; });
        std::unique_ptr<SceneObject> self;
        if (it != list.end()) {
            self = std::move(*it);
            // The slot is already empty after the move, so erasing it destroys nothing and keeps
            // the order of the siblings.
            list.erase(it);
        }
        return self;
    };
    if (_parent != nullptr) {
        return take(_parent->_children);
    }
    if (_scene != nullptr) {
        return take(_scene->_roots);
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent) {
        return;
    }
    // Such a move would close a loop in the parent chain, and the walks up through `_parent` would
    // never end.
    if (parent == this || (parent != nullptr && parent->IsDescendantOf(this))) {
        LogWarning("'{}' cannot become a child of its own descendant '{}'", _name, parent->_name);
        return;
    }
    std::unique_ptr<SceneObject> self = DetachFromOwner();
    if (self == nullptr) {
        return;
    }
    _parent = parent;
    if (parent != nullptr) {
        // The whole subtree takes the new parent's scene, as each object stores its own scene
        // pointer.
        AssignScene(parent->_scene);
        parent->_children.push_back(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    // The new parent may differ in activity from the old one, so hooks can run here; the object is
    // already in its new place by then.
    RefreshActiveInHierarchy(parent == nullptr || parent->_activeInHierarchy);
}

void SceneObject::AssignScene(Scene* scene) {
    _scene = scene;
    for (const auto& child : _children) {
        child->AssignScene(scene);
    }
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer and the list entry are set before the runtime hears of the component, so it
    // is fully attached by then.
    raw->_object = this;
    _components.push_back(std::move(component));
    _runtime.OnComponentAdded(*raw);
}

std::unique_ptr<Component> SceneObject::ReleaseComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [component](const auto& owned) { return owned.get() == component; });
    std::unique_ptr<Component> owned;
    if (it != _components.end()) {
        owned = std::move(*it);
        _components.erase(it);
    }
    return owned;
}

}  // namespace Engine
