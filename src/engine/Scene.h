#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"

namespace Engine {

class SceneObject;

// A loaded scene: a name and its top-level objects in order.
class Scene final : public Trackable {
public:
    explicit Scene(std::string name);
    ~Scene();

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    bool IsUnloading() const { return _unloading; }
    std::size_t RootCount() const { return _roots.size(); }
    SceneObject* Root(std::size_t index) const;
    std::vector<SceneObject*> RootObjects() const;
    // The first top-level object with this name.
    SceneObject* FindRoot(const std::string& name) const;

private:
    friend class SceneObject;
    friend class SceneSystem;
    friend class Runtime;

    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    bool _loaded = false;
    bool _unloading = false;
};

}  // namespace Engine
