#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/GlyphAtlasData.h"
#include "engine/ui/FloatRect.h"

namespace Desktop {

// One text face of the glyph atlas: its metrics, kerning and the glyphs baked for it. Metrics are
// asked for at an em size in pixels (what the UI calls a font size).
class FontFace {
public:
    // `data` as the atlas reader checked it; `imageSize` is the atlas image's.
    FontFace(Engine::GlyphFaceData data, glm::ivec2 imageSize);

    const std::string& Name() const { return _data.name; }
    // 0 is the face's "missing glyph" box, also for every character that was not baked.
    int GlyphIndex(char32_t codepoint) const;
    float Scale(float emPixels) const { return emPixels / static_cast<float>(_data.unitsPerEm); }
    // Above the baseline (positive), below it (negative) and the gap between lines, in pixels.
    float Ascent(float emPixels) const {
        return static_cast<float>(_data.ascent) * Scale(emPixels);
    }
    float Descent(float emPixels) const {
        return static_cast<float>(_data.descent) * Scale(emPixels);
    }
    float LineHeight(float emPixels) const {
        return static_cast<float>(_data.ascent - _data.descent + _data.lineGap) * Scale(emPixels);
    }
    float Advance(int glyph, float emPixels) const;
    float Kerning(int left, int right, float emPixels) const;

    struct Glyph {
        Engine::FloatRect uv;    // in the atlas image, 0..1, top-left origin
        glm::vec2 size{0.0f};    // pixels at the baked size
        glm::vec2 offset{0.0f};  // of the top-left pixel from the pen on the baseline, y down
        int pixelSize = 0;       // the size it was baked at
    };
    // The glyph from the baked size nearest `emPixels` (by ratio) among those that have it; none
    // when no size has it.
    std::optional<Glyph> Find(int glyph, float emPixels) const;
    // The baked sizes in pixels, ascending.
    std::vector<int> PixelSizes() const;

private:
    Engine::GlyphFaceData _data;
    glm::vec2 _imageSize;
    // Per size, per glyph: the index of its box, or -1 where the glyph was not baked at it.
    std::vector<std::vector<int>> _boxOf;
};

}  // namespace Desktop
