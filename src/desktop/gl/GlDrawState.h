#pragma once

#include <compare>
#include <string>

namespace Desktop {

// What the driver sees of a draw when it picks the machine code to run it: the program, the
// blend, depth and cull settings of the pass, and the kind of texture bound. A software
// rasteriser (Mesa's llvmpipe) compiles that code the first time a combination is drawn, which
// takes milliseconds; the renderer draws every combination once while the game loads, so that no
// frame of play pays for it.
struct GlDrawState {
    enum class Pass { OpaqueMesh, TranslucentMesh, ParticleQuads, Ui };

    // The UI's texture on unit 0: the 1x1 white texture of plain quads and text, or a sprite,
    // told apart by whether each side is a power of two (samplers take a different path then).
    static constexpr int TEXTURE_NONE = 0;
    static constexpr int TEXTURE_WHITE = 1;
    static constexpr int TEXTURE_SPRITE = 2;  // + 1 for a width, + 2 for a height off powers of two
    static constexpr int TEXTURE_SPRITE_KINDS = 4;

    Pass pass = Pass::OpaqueMesh;
    int mode = 0;  // the mesh program's shading mode (GlShaders::MODE_*); 0 for the others
    int texture = TEXTURE_NONE;

    static int SpriteTexture(int width, int height);
    std::string Describe() const;
    auto operator<=>(const GlDrawState&) const = default;
};

}  // namespace Desktop
