#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Callbacks with ids, called in the order they were added. A listener may add or remove listeners
// (itself included) while the list is being called: the call walks a snapshot, skips the ones
// removed meanwhile, and the ones added meanwhile first hear the next call.
template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    // Returns the id for Remove; 0 for an empty function, which is not added.
    int Add(Listener listener) {
        if (!listener) {
            return 0;
        }
        const int id = _nextId++;
        _entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
    }
    void Clear() { _entries.clear(); }
    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

    // Hands each listener to `call`, which invokes it (and may guard the invocation).
    template <class Call>
    void ForEach(Call&& call) const {
        if (_entries.empty()) {
            return;
        }
        const std::vector<Entry> snapshot = _entries;  // keeps each function alive while it runs
        for (const Entry& entry : snapshot) {
            if (Contains(entry.id)) {
                call(*entry.listener);
            }
        }
    }
    void Invoke(Args... args) const {
        ForEach([&](const Listener& listener) { listener(args...); });
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> listener;
    };
    bool Contains(int id) const {
        return std::any_of(_entries.begin(), _entries.end(),
                           [id](const Entry& entry) { return entry.id == id; });
    }

    std::vector<Entry> _entries;
    int _nextId = 1;
};

}  // namespace Engine
