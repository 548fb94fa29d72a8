#pragma once

#include "engine/Handle.h"
#include "game/app/SceneBase.h"

namespace Project {

class InstallAttribution;

// The first scene of a run: it keeps the install-attribution SDK's object alive, reads the
// player's settings once more and hands over to "Ingame".
class BootScene : public SceneBase {
public:
    // Wired by the boot scene's authoring.
    void SetAttributionObjectScript(InstallAttribution* attribution);

    Engine::Sequence Load() override;

private:
    Engine::Handle<InstallAttribution> _attributionObjectScript;
};

}  // namespace Project
