#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class Component;

// The components that one engine pass calls, in creation order. A component leaves the list when
// it is destroyed, or when the pass learns that it has nothing to call there; the hole is closed
// at the next compaction, so removing is safe while the pass walks the list. Each component
// keeps its own place in the list in the member that `slot` names.
class ComponentPassList {
public:
    explicit ComponentPassList(int Component::*slot) : _slot(slot) {}

    void Add(Component& component);
    void Remove(Component& component);
    // Closes the holes left by removals; indices move, creation order stays.
    void Compact();

    // Calls `visit` for each component in the list when the walk starts; ones added meanwhile
    // wait for the next walk.
    template <class Visit>
    void ForEach(Visit&& visit) {
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* component = _items[i]) {
                visit(*component);
            }
        }
    }

    std::size_t LiveCount() const { return _live; }

private:
    int Component::*_slot;
    std::vector<Component*> _items;
    std::size_t _live = 0;
};

}  // namespace Engine
