#pragma once

#include <functional>

namespace Project {

// What the game needs of a social SDK: whether it is initialised, its initialisation with a
// completion call-back, and the report of an app activation (a launch or a return to the
// foreground).
class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // `onInitComplete` runs once the SDK is ready, possibly before this returns.
    virtual void Initialize(std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;

protected:
    SocialSdk() = default;
    SocialSdk(const SocialSdk&) = default;
    SocialSdk& operator=(const SocialSdk&) = default;
};

}  // namespace Project
