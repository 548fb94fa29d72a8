/*
 * Turns UTF-8 text into positioned glyph quads. Layout decodes the text, has BreakLines split it
 * into index ranges with measured widths, then walks each range with a pen, adding kerning before
 * a glyph and its advance after. LineWidth adds up the same terms in the same order, so the width
 * used for wrapping and alignment matches where the pen ends; a change to one needs the same
 * change to the other.
 */
#include "desktop/text/TextLayout.h"

#include <cmath>

#include "desktop/text/FontFace.h"

namespace Desktop {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

float LineWidth(const FontFace& face, const std::u32string& text, std::size_t begin,
                std::size_t end, float fontSize) {
    float width = 0.0f;
    // No glyph precedes the first one, so a line starts without kerning, even when it follows a
    // wrapped line.
    int previous = -1;
    for (std::size_t i = begin; i < end; ++i) {
        const int glyph = face.GlyphIndex(text[i]);
        if (previous >= 0) {
            width += face.Kerning(previous, glyph, fontSize);
        }
        width += face.Advance(glyph, fontSize);
        previous = glyph;
    }
    return width;
}
}  // namespace

std::u32string TextLayout::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // The whole sequence must lie inside the text before any following byte is read. Each of
        // those adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (next & 0x3F);
            }
        }
        // Only the lead byte is consumed on failure, so decoding resumes at the very next byte: E2
        // 82 41 gives U+FFFD twice, then "A". The range test catches four-byte forms such as F4 90
        // 80 80, which comes to 0x110000.
        if (!valid || code > 0x10FFFF) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<TextLayout::Line> TextLayout::BreakLines(const FontFace& face,
                                                     const std::u32string& text, float fontSize,
                                                     float maxWidth) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The "or equal" keeps the empty line after a final newline: "a\n" gives two lines, and empty
    // text gives one.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) {
            end = text.size();
        }
        // Wrap this paragraph at spaces.
        std::size_t lineStart = start;
        while (true) {
            std::size_t lineEnd = end;
            if (maxWidth > 0.0f && LineWidth(face, text, lineStart, end, fontSize) > maxWidth) {
                // Finds the last space whose preceding text still fits. If every character is 10
                // wide and the limit is 80, "one two three" fits up to the spaces at 3 and 7
                // (widths 30 and 70), so the line is 0 to 7 and the next starts at 8.
                std::size_t lastFit = std::u32string::npos;
                for (std::size_t s = lineStart; s < end; ++s) {
                    if (text[s] != U' ') {
                        continue;
                    }
                    if (LineWidth(face, text, lineStart, s, fontSize) <= maxWidth) {
                        lastFit = s;
                    } else {
                        if (lastFit == std::u32string::npos) {
                            lastFit = s;  // the first word alone is too long: it runs over
                        }
                        break;
                    }
                }
                // A break at the line's own start would make an empty line, so it is not taken.
                if (lastFit != std::u32string::npos && lastFit > lineStart) {
                    lineEnd = lastFit;
                }
            }
            lines.push_back(
                {lineStart, lineEnd, LineWidth(face, text, lineStart, lineEnd, fontSize)});
            if (lineEnd >= end) {
                break;
            }
            lineStart = lineEnd + 1;  // the space that broke the line is dropped
        }
        start = end + 1;
    }
    return lines;
}

void TextLayout::Layout(const FontFace& face, std::string_view text, float fontSize,
                        const Engine::FloatRect& rect, Engine::TextAlignment alignment, bool wrap,
                        std::vector<GlyphQuad>& out) {
    // The negated test also turns away a NaN size.
    if (!(fontSize > 0.0f) || text.empty()) {
        return;
    }
    const std::u32string codes = DecodeUtf8(text);
    const std::vector<Line> lines = BreakLines(face, codes, fontSize, wrap ? rect.width : 0.0f);
    const glm::vec2 factor = Engine::AlignmentFactor(alignment);
    const float lineHeight = face.LineHeight(fontSize);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // With a factor of 0.5, a block 40 high in a rectangle 100 high starts 30 below its top; a
    // block taller than the rectangle gets a negative offset and sticks out.
    float top = rect.y + (rect.height - blockHeight) * factor.y;
    for (const Line& line : lines) {
        float pen = rect.x + (rect.width - line.width) * factor.x;
        // Only the baseline is rounded to a whole pixel; `top` keeps its fraction, so rounding
        // errors do not add up from line to line.
        const float baseline = std::round(top + face.Ascent(fontSize));
        int previous = -1;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const int glyph = face.GlyphIndex(codes[i]);
            if (previous >= 0) {
                pen += face.Kerning(previous, glyph, fontSize);
            }
            const auto found = face.Find(glyph, fontSize);
            if (found && found->size.x > 0.0f) {
                const float scale = fontSize / static_cast<float>(found->pixelSize);
                // At scale 1 the baked pixels are drawn at their own size, so a whole-pixel x
                // keeps them sharp. The pen itself stays unrounded, which keeps the spacing true
                // along the line.
                const float x = scale == 1.0f ? std::round(pen) : pen;
                out.push_back({{x + found->offset.x * scale, baseline + found->offset.y * scale,
                                found->size.x * scale, found->size.y * scale},
                               found->uv});
            }
            pen += face.Advance(glyph, fontSize);
            previous = glyph;
        }
        top += lineHeight;
    }
}

}  // namespace Desktop
