#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "game/app/SocialSdk.h"

namespace Project {

// Tells the social SDK of every app activation: at creation (a launch) and at every return to
// the foreground. An SDK that is not initialised yet is initialised first and reports the
// activation from its completion. The object survives every scene change.
class SocialSdkController : public Engine::Component {
public:
    // Set while authoring, before the controller wakes; the controller owns it.
    void SetSdk(std::unique_ptr<SocialSdk> sdk) { _sdk = std::move(sdk); }
    SocialSdk* Sdk() const { return _sdk.get(); }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void InitOrActivateApp();

    std::unique_ptr<SocialSdk> _sdk;
    // Made on first use and handed to every initialisation.
    std::function<void()> _onInitComplete;
};

}  // namespace Project
