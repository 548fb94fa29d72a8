#pragma once

namespace Project {

// The scene layers that game code tests.
struct LayerDef {
    // The water surface: a tap whose ray first meets the water shoots nothing.
    static constexpr int Water = 4;
};

}  // namespace Project
