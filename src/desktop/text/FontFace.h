#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Desktop {

// One TrueType font, read whole into memory and measured with stb_truetype. Metrics are asked for
// at an em size in pixels (what the UI calls a font size).
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // None, with the reason in the log, for a missing or unreadable file.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& path);
    static std::unique_ptr<FontFace> FromBytes(std::string name, std::vector<std::uint8_t> bytes);

    const std::string& Name() const { return _name; }
    // 0 is the font's "missing glyph" box.
    int GlyphIndex(char32_t codepoint) const;
    float Scale(float emPixels) const;
    // Above the baseline (positive), below it (negative) and the gap between lines, in pixels.
    float Ascent(float emPixels) const { return static_cast<float>(_ascent) * Scale(emPixels); }
    float Descent(float emPixels) const { return static_cast<float>(_descent) * Scale(emPixels); }
    float LineHeight(float emPixels) const {
        return static_cast<float>(_ascent - _descent + _lineGap) * Scale(emPixels);
    }
    float Advance(int glyph, float emPixels) const;
    float Kerning(int left, int right, float emPixels) const;

    struct Bitmap {
        int width = 0;
        int height = 0;
        glm::ivec2 offset{0};  // of the top-left pixel from the pen on the baseline, y down
        std::vector<std::uint8_t> coverage;
    };
    Bitmap Rasterize(int glyph, float emPixels) const;

private:
    FontFace() = default;
    struct Info;

    std::string _name;
    std::vector<std::uint8_t> _bytes;
    std::unique_ptr<Info> _info;
    int _ascent = 0;
    int _descent = 0;
    int _lineGap = 0;
};

}  // namespace Desktop
