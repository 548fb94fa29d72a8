#pragma once

#include <memory>

namespace Engine {

// Shared between a live engine object and every weak handle to it. The object clears the target
// when it dies, so handles read empty afterwards instead of dangling.
struct LifeAnchor {
    void* target = nullptr;
};

// Base of everything that can be referred to by a weak Handle.
class Trackable {
public:
    Trackable() : _anchor(std::make_shared<LifeAnchor>()) { _anchor->target = this; }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    ~Trackable() { _anchor->target = nullptr; }

    const std::shared_ptr<LifeAnchor>& Anchor() const { return _anchor; }

private:
    std::shared_ptr<LifeAnchor> _anchor;
};

// A non-owning reference that reads empty once its target has been destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target != nullptr) {
            _anchor = static_cast<const Trackable*>(target)->Anchor();
            _object = target;
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return (_anchor && _anchor->target != nullptr) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        _anchor.reset();
        _object = nullptr;
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<LifeAnchor> _anchor;
    T* _object = nullptr;
};

}  // namespace Engine
