#pragma once

#include "game/views/ResultView.h"

namespace Project {

// The lose screen; a tap anywhere on it plays the stage again.
class LoseResultView : public ResultView {};

}  // namespace Project
