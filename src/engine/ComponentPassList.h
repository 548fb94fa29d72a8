#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Component;

// The components that one engine pass calls, in creation order. A component leaves the list when
// it is destroyed, or when the pass learns that it has nothing to call there; the hole is closed
// at the next compaction, so removing is safe while the pass walks the list. Each component
// keeps its own place in the list in the member that `slot` names.
//
// Beside each component the list keeps a copy of what a pass decides on (enabled, object active
// in the hierarchy, awake, started), so a walk reads one contiguous array and touches only the
// components it calls. The runtime refreshes the copy whenever one of those changes.
class ComponentPassList {
public:
    using State = std::uint8_t;
    static constexpr State ENABLED = 1;
    static constexpr State ACTIVE_IN_HIERARCHY = 2;
    static constexpr State AWAKE = 4;
    static constexpr State STARTED = 8;
    static constexpr State NOT_HELD = 16;  // the component does not hold this pass's calls
    // What every pass needs before it calls a component.
    static constexpr State LIVE = ENABLED | ACTIVE_IN_HIERARCHY | NOT_HELD;

    // `held`, when given, names the component's flag that holds this pass's calls.
    explicit ComponentPassList(int Component::*slot, bool Component::*held = nullptr)
        : _slot(slot), _held(held) {}

    // What the component's flags say right now, as this list keeps it.
    State StateOf(const Component& component) const;

    void Add(Component& component);
    void Remove(Component& component);
    // Copies the component's current flags into its entry, if it has one.
    void Refresh(const Component& component);
    // Closes the holes left by removals; indices move, creation order stays.
    void Compact();

    // Calls `visit` for each component in the list when the walk starts whose flags, at its
    // turn, include all of `required`; ones added meanwhile wait for the next walk.
    template <class Visit>
    void ForEach(State required, Visit&& visit) {
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Indexed afresh each time: a visit may add components and so move the array.
            const Entry& entry = _entries[i];
            if (entry.component != nullptr && (entry.state & required) == required) {
                visit(*entry.component);
            }
        }
    }

    std::size_t LiveCount() const { return _live; }

private:
    struct Entry {
        Component* component;
        State state;
    };

    int Component::*_slot;
    bool Component::*_held;
    std::vector<Entry> _entries;
    std::size_t _live = 0;
};

}  // namespace Engine
