#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/text/FontFace.h"

namespace Desktop {

// The baked glyph atlas the game draws its text from: one coverage image that every text of a
// frame samples, and the faces whose glyphs it holds.
class GlyphAtlas {
public:
    // Where the build puts it, in the assets folder.
    static constexpr const char* ASSET_PATH = "Fonts/GlyphAtlas.bin";
    static constexpr const char* REGULAR_FACE = "regular";
    static constexpr const char* BOLD_FACE = "bold";

    // None, with the reason logged as an error, for a missing, empty, truncated or damaged file:
    // the game then draws no text.
    static std::unique_ptr<GlyphAtlas> Load(const std::filesystem::path& path);
    static std::unique_ptr<GlyphAtlas> FromBytes(std::string_view name,
                                                 std::span<const std::uint8_t> bytes);

    // The face of that name; null when the atlas has none.
    const FontFace* Face(std::string_view name) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

private:
    GlyphAtlas() = default;

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::vector<std::unique_ptr<FontFace>> _faces;
};

}  // namespace Desktop
