#pragma once

#include <string>

namespace Project {

// How every view names a stage: "Stage 3".
inline std::string StageText(int stageId) {
    return "Stage " + std::to_string(stageId);
}

}  // namespace Project
