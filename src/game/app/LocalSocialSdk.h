#pragma once

#include <string>
#include <vector>

#include "game/app/SocialSdk.h"

namespace Engine {
class Trace;
}

namespace Project {

// The social SDK of this build: no real one is reachable, so it records what it is told, logs
// it and traces it ("sdk" with sdk "social" and call "initialize", "initialized" or
// "activateApp"). Initialisation has nothing to wait for and completes at once.
class LocalSocialSdk : public SocialSdk {
public:
    // `trace` must outlive the SDK; none traces nothing.
    explicit LocalSocialSdk(Engine::Trace* trace);

    bool IsInitialized() const override { return _isInitialized; }
    void Initialize(std::function<void()> onInitComplete) override;
    void ActivateApp() override;

    // The calls in order, by their trace names.
    const std::vector<std::string>& Calls() const { return _calls; }

private:
    void Record(const char* call);

    Engine::Trace* _trace;
    bool _isInitialized = false;
    std::vector<std::string> _calls;
};

}  // namespace Project
