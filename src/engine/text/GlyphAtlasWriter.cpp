/*
 * Writes an atlas out in the file's layout and hands the bytes back only if the reader accepts
 * them. Values too large for their fields are turned away first, then the header, the faces and
 * the coded image are appended in the order the reader takes them. A change to a field's order or
 * width here needs the same change in the reader.
 */
#include "engine/text/GlyphAtlasWriter.h"

#include <fmt/format.h>

#include "engine/text/CoverageCoder.h"
#include "engine/text/GlyphAtlasReader.h"

namespace Engine {

namespace {

// Collects the file's bytes, the low byte of a number first.
class Bytes {
public:
    // Keeps the low 8 bits only, so values must be in range before they get here; for lengths and
    // counts NarrowingProblem sees to that.
    void U8(int value) { _out.push_back(static_cast<std::uint8_t>(value)); }
    // Serves signed fields too: -2 goes out as FE FF, which the reader's I16 turns back into -2.
    void U16(int value) {
        U8(value & 0xFF);
        U8((value >> 8) & 0xFF);
    }
    void U32(std::uint32_t value) {
        U16(static_cast<int>(value & 0xFFFFu));
        U16(static_cast<int>(value >> 16));
    }
    std::vector<std::uint8_t>& Out() { return _out; }

private:
    std::vector<std::uint8_t> _out;
};

bool FitsI16(int value) {
    return value >= -32768 && value <= 32767;
}

// What the file's fixed-width fields cannot hold; the reader checks everything else.
std::string NarrowingProblem(const GlyphAtlasData& atlas) {
    if (atlas.faces.size() > 0xFFFFu || atlas.width > 0xFFFF || atlas.height > 0xFFFF) {
        return "too many faces or too large an image";
    }
    // The signs are tested first, since a negative side cast to size_t would become a huge one.
    if (atlas.width < 0 || atlas.height < 0 ||
        atlas.pixels.size() !=
            static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height)) {
        return fmt::format("{} pixels for a {}x{} image", atlas.pixels.size(), atlas.width,
                           atlas.height);
    }
    for (const GlyphFaceData& face : atlas.faces) {
        const std::size_t glyphs = face.codepoints.size();
        if (face.name.size() > 0xFFu || face.unitsPerEm < 0 || face.unitsPerEm > 0xFFFF ||
            !FitsI16(face.ascent) || !FitsI16(face.descent) || !FitsI16(face.lineGap) ||
            glyphs > 0xFFFFu || face.kerning.size() > 0xFFFFu || face.sizes.size() > 0xFFu) {
            return fmt::format("face '{}' has a name, metric or count out of range", face.name);
        }
        // Write reads advances by the index of the code point, so a shorter list would be read
        // past its end.
        if (face.advances.size() != glyphs) {
            return fmt::format("face '{}' has {} advances for {} glyphs", face.name,
                               face.advances.size(), glyphs);
        }
        for (const GlyphSize& size : face.sizes) {
            if (size.pixelSize < 0 || size.pixelSize > 0xFFFF || size.boxes.size() > 0xFFFFu) {
                return fmt::format("face '{}' has a size of {} px with {} boxes", face.name,
                                   size.pixelSize, size.boxes.size());
            }
        }
    }
    // Empty means that the atlas fits. Kerning and box fields need no test, being 16 bits wide
    // already.
    return {};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> GlyphAtlasWriter::Write(const GlyphAtlasData& atlas,
                                                                 std::string& error) {
    // Also clears any older text in error when nothing is wrong.
    error = NarrowingProblem(atlas);
    if (!error.empty()) {
        return std::nullopt;
    }
    Bytes out;
    for (const char c : GlyphAtlasData::MAGIC) {
        out.U8(c);
    }
    out.U16(GlyphAtlasData::VERSION);
    out.U16(static_cast<int>(atlas.faces.size()));
    out.U16(atlas.width);
    out.U16(atlas.height);
    for (const GlyphFaceData& face : atlas.faces) {
        out.U8(static_cast<int>(face.name.size()));
        for (const char c : face.name) {
            out.U8(static_cast<unsigned char>(c));
        }
        out.U16(face.unitsPerEm);
        out.U16(face.ascent);
        out.U16(face.descent);
        out.U16(face.lineGap);
        out.U16(static_cast<int>(face.codepoints.size()));
        for (std::size_t i = 0; i < face.codepoints.size(); ++i) {
            out.U32(face.codepoints[i]);
            out.U16(face.advances[i]);
        }
        out.U16(static_cast<int>(face.kerning.size()));
        for (const KerningPair& pair : face.kerning) {
            out.U16(pair.left);
            out.U16(pair.right);
            out.U16(pair.amount);
        }
        out.U8(static_cast<int>(face.sizes.size()));
        for (const GlyphSize& size : face.sizes) {
            out.U16(size.pixelSize);
            out.U16(static_cast<int>(size.boxes.size()));
            for (const GlyphBox& box : size.boxes) {
                out.U16(box.glyph);
                out.U16(box.x);
                out.U16(box.y);
                out.U16(box.width);
                out.U16(box.height);
                out.U16(box.offsetX);
                out.U16(box.offsetY);
            }
        }
    }
    std::vector<std::uint8_t> levels(atlas.pixels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Rounds to the nearest of the 16 levels: 128 gives 2047 / 255 = 8, which reads back as 8
        // * 17 = 136. Multiples of 17 come back unchanged.
        levels[i] = CoverageCoder::LevelOf(atlas.pixels[i]);
    }
    const std::vector<std::uint8_t> coded =
        CoverageCoder::Encode(levels, atlas.width, atlas.height);
    out.U32(static_cast<std::uint32_t>(coded.size()));
    out.U32(CoverageCoder::Checksum(coded));
    out.Out().insert(out.Out().end(), coded.begin(), coded.end());
    // Whatever the reader would refuse (order, bounds, limits) is refused now, at build time.
    GlyphAtlasReadResult check = GlyphAtlasReader::Read(out.Out());
    // An atlas without faces, for instance, passes NarrowingProblem and is written in full, then
    // fails here with the reader's "0 faces (1 to 16 allowed)".
    if (!check.atlas) {
        error = std::move(check.error);
        return std::nullopt;
    }
    // Out() gives a reference, so without the move the return would copy the bytes.
    return std::move(out.Out());
}

}  // namespace Engine
