#pragma once

#include "game/views/ResultView.h"

namespace Project {

// The stage-clear screen; a tap anywhere on it goes on to the next stage.
class ClearResultView : public ResultView {};

}  // namespace Project
