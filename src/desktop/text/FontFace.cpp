/*
 * Answers metric and glyph lookups for one baked face from tables it takes over at construction.
 * The constructor inverts each baked size's box list into a glyph-to-box table, so Find can test a
 * size with one array read. GlyphIndex gives the index that Advance, Kerning and Find take.
 * Advances and kerning are scaled from font units, while Find returns unscaled baked pixels
 * together with their size, so its caller does the scaling.
 */
#include "desktop/text/FontFace.h"

#include <algorithm>
#include <tuple>

namespace Desktop {

// The image size is raised to at least 1 by 1, because Find divides by it.
FontFace::FontFace(Engine::GlyphFaceData data, glm::ivec2 imageSize)
    : _data(std::move(data)), _imageSize(glm::max(glm::vec2(imageSize), glm::vec2(1.0f))) {
    const std::size_t glyphs = _data.codepoints.size();
    for (const Engine::GlyphSize& size : _data.sizes) {
        std::vector<int>& boxes = _boxOf.emplace_back(glyphs, -1);
        for (std::size_t b = 0; b < size.boxes.size(); ++b) {
            // A box naming a glyph outside the code point table is skipped, as it would write past
            // the row; if two boxes name one glyph, the later wins.
            if (size.boxes[b].glyph < glyphs) {
                boxes[size.boxes[b].glyph] = static_cast<int>(b);
            }
        }
    }
}

int FontFace::GlyphIndex(char32_t codepoint) const {
    if (codepoint == 0 || _data.codepoints.size() < 2) {
        return 0;
    }
    // Entry 0 is the missing glyph, so the search starts at 1 and needs the rest sorted ascending.
    // With entries 0, 65, 70, code 70 gives 2, while 66 lands on 70, differs and gives 0.
    const auto begin = _data.codepoints.begin() + 1;
    const auto it = std::lower_bound(begin, _data.codepoints.end(), codepoint);
    return it != _data.codepoints.end() && *it == codepoint
               ? static_cast<int>(it - _data.codepoints.begin())
               : 0;
}

float FontFace::Advance(int glyph, float emPixels) const {
    if (glyph < 0 || static_cast<std::size_t>(glyph) >= _data.advances.size()) {
        glyph = 0;
    }
    return _data.advances.empty()
               ? 0.0f
               : static_cast<float>(_data.advances[static_cast<std::size_t>(glyph)]) *
                     Scale(emPixels);
}

float FontFace::Kerning(int left, int right, float emPixels) const {
    // Pairs must be sorted by left glyph, then right, for this binary search to find them.
    const auto key = std::make_tuple(left, right);
    const auto it = std::lower_bound(_data.kerning.begin(), _data.kerning.end(), key,
                                     [](const Engine::KerningPair& pair, const auto& k) {
                                         return std::make_tuple(static_cast<int>(pair.left),
                                                                static_cast<int>(pair.right)) < k;
                                     });
    if (it == _data.kerning.end() || it->left != left || it->right != right) {
        return 0.0f;
    }
    return static_cast<float>(it->amount) * Scale(emPixels);
}

std::optional<FontFace::Glyph> FontFace::Find(int glyph, float emPixels) const {
    // Written as a negated comparison so that a NaN size is rejected too.
    if (glyph < 0 || static_cast<std::size_t>(glyph) >= _data.codepoints.size() ||
        !(emPixels > 0.0f)) {
        return std::nullopt;
    }
    // How far a size is from the wanted one, as a ratio of at least 1; ties go to the larger
    // size, which scales down.
    int best = -1;
    float bestRatio = 0.0f;
    for (std::size_t s = 0; s < _data.sizes.size(); ++s) {
        if (_boxOf[s][static_cast<std::size_t>(glyph)] < 0) {
            continue;
        }
        const auto pixels = static_cast<float>(_data.sizes[s].pixelSize);
        const float ratio = std::max(pixels / emPixels, emPixels / pixels);
        // For 30 pixels, baked sizes 20 and 45 both give 1.5; the "or equal" lets the later one
        // win, which is the larger because sizes ascend.
        if (best < 0 || ratio <= bestRatio) {
            best = static_cast<int>(s);
            bestRatio = ratio;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    const Engine::GlyphSize& size = _data.sizes[static_cast<std::size_t>(best)];
    const Engine::GlyphBox& box = size.boxes[static_cast<std::size_t>(
        _boxOf[static_cast<std::size_t>(best)][static_cast<std::size_t>(glyph)])];
    Glyph out;
    out.uv = {static_cast<float>(box.x) / _imageSize.x, static_cast<float>(box.y) / _imageSize.y,
              static_cast<float>(box.width) / _imageSize.x,
              static_cast<float>(box.height) / _imageSize.y};
    out.size = {static_cast<float>(box.width), static_cast<float>(box.height)};
    out.offset = {static_cast<float>(box.offsetX), static_cast<float>(box.offsetY)};
    out.pixelSize = size.pixelSize;
    return out;
}

std::vector<int> FontFace::PixelSizes() const {
    std::vector<int> sizes;
    for (const Engine::GlyphSize& size : _data.sizes) {
        sizes.push_back(size.pixelSize);
    }
    return sizes;
}

}  // namespace Desktop
