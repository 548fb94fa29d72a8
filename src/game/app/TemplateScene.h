#pragma once

#include "game/app/SceneBase.h"

namespace Project {

// The smallest working scene, to copy from: it takes the loading screen away once loaded, and
// the first release of the finger goes to "Ingame".
class TemplateScene : public SceneBase {
public:
    Engine::Sequence Load() override;

protected:
    void Update() override;
};

}  // namespace Project
