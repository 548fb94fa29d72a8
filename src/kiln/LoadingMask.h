#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"

namespace Kiln {

// A screen cover that a loading screen can animate in and out. Both base sequences just wait
// one frame, so an override can co_await them first and a bare mask still takes a frame.
class LoadingMask : public Engine::Component {
public:
    virtual Engine::Sequence OnShow();
    virtual Engine::Sequence OnHide();
};

}  // namespace Kiln
