/*
 * Turns a sprite's size into a texture kind, and a draw state into text for the log.
 */
#include "desktop/gl/GlDrawState.h"

#include <fmt/format.h>

namespace Desktop {

namespace {

bool IsPowerOfTwo(int value) {
    // A power of two has a single bit set; zero needs its own test, as 0 & -1 is 0 too.
    return value > 0 && (value & (value - 1)) == 0;
}

const char* PassName(GlDrawState::Pass pass) {
    switch (pass) {
        case GlDrawState::Pass::OpaqueMesh:
            return "opaque mesh";
        case GlDrawState::Pass::TranslucentMesh:
            return "translucent mesh";
        case GlDrawState::Pass::ParticleQuads:
            return "particle quads";
        case GlDrawState::Pass::Ui:
            return "ui";
    }
    return "?";
}

}  // namespace

// A 64 by 48 sprite gives 2 + 0 + 2 = 4.
int GlDrawState::SpriteTexture(int width, int height) {
    return TEXTURE_SPRITE + (IsPowerOfTwo(width) ? 0 : 1) + (IsPowerOfTwo(height) ? 0 : 2);
}

std::string GlDrawState::Describe() const {
    return fmt::format("{} (mode {}, texture {})", PassName(pass), mode, texture);
}

}  // namespace Desktop
