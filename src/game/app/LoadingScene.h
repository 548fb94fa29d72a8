#pragma once

#include "game/app/SceneBase.h"

namespace Project {

// The loading screen, added beside the primary scene during a change of scene. It has nothing
// to prepare: its Load takes one frame.
class LoadingScene : public SceneBase {
public:
    Engine::Sequence Load() override;
};

}  // namespace Project
