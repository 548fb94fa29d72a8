#pragma once

namespace Project {

// Effect ids; the number names the resource folder ("Common/Effects/EF_007/EF_007").
enum class EffectId : int {
    GlassCracked = 7,
};

}  // namespace Project
