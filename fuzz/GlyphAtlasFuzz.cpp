// Feeds arbitrary bytes to the glyph atlas reader, then lays a text out with every face it
// accepted, as the renderer would: whatever passes the reader must be safe to draw from. The same
// bytes also go straight to the image's decoder, which the reader only reaches past a check value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "QuietRuntime.h"
#include "desktop/text/GlyphAtlas.h"
#include "desktop/text/TextLayout.h"
#include "engine/text/CoverageCoder.h"
#include "engine/text/GlyphAtlasData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseQuietRuntime();
    std::vector<std::uint8_t> coverage;
    std::string error;
    const int width = size > 0 ? 1 + data[0] % 64 : 1;
    if (Engine::CoverageCoder::Decode(std::span(data, size), width, 40, coverage, error) &&
        coverage.size() != static_cast<std::size_t>(width) * 40) {
        __builtin_trap();
    }
    const auto atlas = Desktop::GlyphAtlas::FromBytes("fuzz", std::span(data, size));
    if (atlas == nullptr) {
        return 0;
    }
    for (const char* name : {"regular", "bold"}) {
        const Desktop::FontFace* face = atlas->Face(name);
        if (face == nullptr) {
            continue;
        }
        std::vector<Desktop::GlyphQuad> quads;
        for (const float fontSize : {1.0f, 12.5f, 48.0f, 300.0f}) {
            Desktop::TextLayout::Layout(*face, "Tap A\xC3\xA9\xEF\xBF\xBD to start\n0123 \xFF!",
                                        fontSize, {0.0f, 0.0f, 90.0f, 400.0f},
                                        Engine::TextAlignment::MiddleCenter, true, quads);
        }
        for (const Desktop::GlyphQuad& quad : quads) {
            // Every glyph samples inside the image.
            if (quad.uv.x < 0.0f || quad.uv.y < 0.0f || quad.uv.x + quad.uv.width > 1.0001f ||
                quad.uv.y + quad.uv.height > 1.0001f) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
