#pragma once

#include "engine/Component.h"

namespace Project {

// Stands in for the install-attribution SDK's component, which lives in the first scene and
// starts itself; no such SDK is reachable from here. It only records and reports its start
// (traces "sdk" with sdk "attribution", call "start"). The boot scene keeps its object alive
// across scene changes.
class InstallAttribution : public Engine::Component {
public:
    bool IsStarted() const { return _isStarted; }

protected:
    void Start() override;

private:
    bool _isStarted = false;
};

}  // namespace Project
