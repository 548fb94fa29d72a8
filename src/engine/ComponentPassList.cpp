#include "engine/ComponentPassList.h"

#include "engine/Component.h"

namespace Engine {

void ComponentPassList::Add(Component& component) {
    component.*_slot = static_cast<int>(_items.size());
    _items.push_back(&component);
    ++_live;
}

void ComponentPassList::Remove(Component& component) {
    const int index = component.*_slot;
    if (index < 0) {
        return;
    }
    _items[static_cast<std::size_t>(index)] = nullptr;
    component.*_slot = -1;
    --_live;
}

void ComponentPassList::Compact() {
    if (_live == _items.size()) {
        return;
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < _items.size(); ++read) {
        if (Component* component = _items[read]) {
            component->*_slot = static_cast<int>(write);
            _items[write++] = component;
        }
    }
    _items.resize(write);
}

}  // namespace Engine
