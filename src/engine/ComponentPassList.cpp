/*
 * Keeps one pass's entries and the slot numbers that components hold into them in step. Adding
 * appends, removing blanks the entry in place, and compaction later slides the survivors down and
 * rewrites their slots.
 */
#include "engine/ComponentPassList.h"

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace Engine {

ComponentPassList::State ComponentPassList::StateOf(const Component& component) const {
    State state = 0;
    // Without a held flag to look at, NOT_HELD is set for every component, so LIVE can still be
    // met.
    if (_held == nullptr || !(component.*_held)) {
        state |= NOT_HELD;
    }
    if (component._enabled) {
        state |= ENABLED;
    }
    if (component._object != nullptr && component._object->ActiveInHierarchy()) {
        state |= ACTIVE_IN_HIERARCHY;
    }
    if (component._awake) {
        state |= AWAKE;
    }
    if (component._started) {
        state |= STARTED;
    }
    return state;
}

// The component must not be in the list yet: a second entry would take over its slot and leave the
// first one unreachable.
void ComponentPassList::Add(Component& component) {
    component.*_slot = static_cast<int>(_entries.size());
    _entries.push_back({&component, StateOf(component)});
    ++_live;
}

void ComponentPassList::Remove(Component& component) {
    const int index = component.*_slot;
    if (index < 0) {
        return;
    }
    _entries[static_cast<std::size_t>(index)] = {nullptr, 0};
    component.*_slot = -1;
    --_live;
}

void ComponentPassList::Refresh(const Component& component) {
    const int index = component.*_slot;
    if (index >= 0) {
        _entries[static_cast<std::size_t>(index)].state = StateOf(component);
    }
}

void ComponentPassList::Compact() {
    if (_live == _entries.size()) {
        return;
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < _entries.size(); ++read) {
        if (Component* component = _entries[read].component) {
            // With entries A, hole, C, the last moves from index 2 to 1 and its slot follows.
            component->*_slot = static_cast<int>(write);
            _entries[write++] = _entries[read];
        }
    }
    _entries.resize(write);
}

}  // namespace Engine
