#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FloatRect.h"
#include "engine/ui/TextAlignment.h"

namespace Desktop {

class FontFace;

// Where each glyph of a text goes on the screen and where its pixels are in the atlas.
struct GlyphQuad {
    Engine::FloatRect screen;
    Engine::FloatRect uv;
};

// Lines a text up inside a rectangle the way the UI expects: '\n' breaks a line, words wrap at
// spaces when a line would be wider than the rectangle (a word longer than a line stays whole and
// runs over), and the block of lines sits in the rectangle by its alignment.
class TextLayout {
public:
    struct Line {
        std::size_t begin = 0;  // into the decoded text
        std::size_t end = 0;
        float width = 0.0f;
    };

    // UTF-8 to code points; a malformed byte becomes U+FFFD, so bad text still shows something.
    static std::u32string DecodeUtf8(std::string_view text);
    // maxWidth <= 0: no wrapping.
    static std::vector<Line> BreakLines(const FontFace& face, const std::u32string& text,
                                        float fontSize, float maxWidth);
    // Appends the glyphs of `text` to `out`, each from the baked size nearest fontSize; without
    // `wrap` only '\n' breaks lines. A glyph baked at no size takes its room but draws nothing.
    static void Layout(const FontFace& face, std::string_view text, float fontSize,
                       const Engine::FloatRect& rect, Engine::TextAlignment alignment, bool wrap,
                       std::vector<GlyphQuad>& out);
};

}  // namespace Desktop
