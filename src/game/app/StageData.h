#pragma once

namespace Project {

// One row of the stage table.
struct StageData {
    int id = 0;
};

}  // namespace Project
