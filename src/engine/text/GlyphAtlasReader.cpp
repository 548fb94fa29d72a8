/*
 * Turns the bytes of an atlas file into a GlyphAtlasData in one forward pass. One Cursor goes by
 * reference from ReadAtlas through ReadFace to the glyph, kerning and size readers, and each
 * starts where the last stopped, so the order of the calls is the file's layout. Boxes are checked
 * against the image sides from the header, and glyph indices against the code points already read.
 * A broken rule throws FormatError, which Read turns into error text, so a half-read atlas never
 * gets out.
 */
#include "engine/text/GlyphAtlasReader.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <tuple>

#include <fmt/format.h>

#include "engine/text/CoverageCoder.h"

namespace Engine {

namespace {

// Why a file is refused; caught at the top of Read.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads little-endian numbers from the front of a byte range and never past its end.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t Remaining() const { return _bytes.size() - _position; }
    std::size_t Position() const { return _position; }

    // Refuses up front a run of `count` records of `recordSize` bytes that the file cannot hold.
    void Need(std::size_t count, std::size_t recordSize, const std::string& what) const {
        // Dividing avoids the overflow that count * recordSize could run into. With 10 bytes left
        // and records of 6, 10 / 6 is 1, so a count of 2 is refused. The test for 0 keeps the
        // division defined.
        if (recordSize != 0 && count > Remaining() / recordSize) {
            throw FormatError(fmt::format("truncated in {} at byte {}: {} bytes needed, {} left",
                                          what, _position, count * recordSize, Remaining()));
        }
    }

    std::uint8_t U8(const std::string& what) {
        return static_cast<std::uint8_t>(Unsigned(1, what));
    }
    std::uint16_t U16(const std::string& what) {
        return static_cast<std::uint16_t>(Unsigned(2, what));
    }
    std::int16_t I16(const std::string& what) {
        // Undoes two's complement by hand: 0xFFFE is 65534, less 65536 gives -2, while 0x7FFF
        // stays 32767.
        const auto bits = static_cast<std::uint16_t>(Unsigned(2, what));
        return static_cast<std::int16_t>(bits >= 0x8000u ? static_cast<int>(bits) - 0x10000
                                                         : static_cast<int>(bits));
    }
    std::uint32_t U32(const std::string& what) {
        return static_cast<std::uint32_t>(Unsigned(4, what));
    }
    // The result is a view into the caller's bytes, not a copy, so it lasts only as long as they
    // do.
    std::span<const std::uint8_t> Take(std::size_t count, const std::string& what) {
        Need(count, 1, what);
        const auto out = _bytes.subspan(_position, count);
        _position += count;
        return out;
    }

private:
    std::uint64_t Unsigned(std::size_t size, const std::string& what) {
        Need(size, 1, what);
        std::uint64_t value = 0;
        // Goes from the last byte to the first, since the last is the highest: 34 12 gives 0x12,
        // then 0x1234. The unsigned index is tested before it is decremented, so the loop ends
        // after 0.
        for (std::size_t i = size; i-- > 0;) {
            value = (value << 8) | _bytes[_position + i];
        }
        _position += size;
        return value;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

using Atlas = GlyphAtlasData;

void ReadGlyphs(Cursor& in, GlyphFaceData& face, const std::string& where) {
    const int count = in.U16(where + " glyph count");
    if (count < 1 || count > Atlas::MAX_GLYPHS) {
        throw FormatError(
            fmt::format("{} has {} glyphs (1 to {} allowed)", where, count, Atlas::MAX_GLYPHS));
    }
    // A record is a u32 and a u16, 6 bytes. Asked before the reserves, so that a count the file
    // cannot back claims no memory.
    in.Need(static_cast<std::size_t>(count), 6, where + " glyphs");
    face.codepoints.reserve(static_cast<std::size_t>(count));
    face.advances.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char32_t codepoint = in.U32(where + " glyphs");
        face.advances.push_back(in.U16(where + " glyphs"));
        // Each glyph after the first must be above the one before it, which also refuses
        // duplicates and a second 0. back() has an element to give, as glyph 0 is stored by then.
        if (i == 0 ? codepoint != 0
                   : codepoint > Atlas::MAX_CODEPOINT || codepoint <= face.codepoints.back()) {
            throw FormatError(fmt::format(
                "{} glyph {} has code point {:#x}: glyph 0 is the missing glyph (0), the others "
                "ascend up to {:#x}",
                where, i, static_cast<std::uint32_t>(codepoint),
                static_cast<std::uint32_t>(Atlas::MAX_CODEPOINT)));
        }
        face.codepoints.push_back(codepoint);
    }
}

void ReadKerning(Cursor& in, GlyphFaceData& face, const std::string& where) {
    const std::size_t count = in.U16(where + " kerning count");
    // Three 16-bit fields a pair. A count of 0 is allowed and leaves the face without kerning.
    in.Need(count, 6, where + " kerning");
    face.kerning.reserve(count);
    const std::size_t glyphs = face.codepoints.size();
    for (std::size_t i = 0; i < count; ++i) {
        KerningPair pair;
        pair.left = in.U16(where + " kerning");
        pair.right = in.U16(where + " kerning");
        pair.amount = in.I16(where + " kerning");
        if (pair.left >= glyphs || pair.right >= glyphs) {
            throw FormatError(fmt::format("{} kerning pair {} names glyph {} or {} of {}", where, i,
                                          pair.left, pair.right, glyphs));
        }
        if (!face.kerning.empty()) {
            const KerningPair& last = face.kerning.back();
            // Compares left glyphs first and right ones on a tie. After (3, 5), the pair (3, 6)
            // passes, while (2, 9) and a second (3, 5) are refused, so a pair occurs once at most.
            if (std::tie(pair.left, pair.right) <= std::tie(last.left, last.right)) {
                throw FormatError(fmt::format("{} kerning pair {} is out of order", where, i));
            }
        }
        face.kerning.push_back(pair);
    }
}

void ReadSizes(Cursor& in, GlyphFaceData& face, int width, int height, const std::string& where) {
    const int count = in.U8(where + " size count");
    if (count < 1 || count > Atlas::MAX_SIZES) {
        throw FormatError(
            fmt::format("{} has {} sizes (1 to {} allowed)", where, count, Atlas::MAX_SIZES));
    }
    const std::size_t glyphs = face.codepoints.size();
    face.sizes.reserve(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        GlyphSize size;
        size.pixelSize = in.U16(where + " pixel size");
        // Starting from 0 lets the one comparison refuse a first size of 0 px as well as a
        // repeated or smaller later one.
        const int previous = face.sizes.empty() ? 0 : face.sizes.back().pixelSize;
        if (size.pixelSize <= previous || size.pixelSize > Atlas::MAX_PIXEL_SIZE) {
            throw FormatError(fmt::format("{} size {} is {} px: sizes ascend from 1 to {}", where,
                                          s, size.pixelSize, Atlas::MAX_PIXEL_SIZE));
        }
        const std::string boxes = fmt::format("{} boxes at {} px", where, size.pixelSize);
        // Counts this size's boxes and hides the outer count for the rest of the loop body; the
        // loop over s still runs on the outer one.
        const std::size_t count = in.U16(boxes);
        in.Need(count, 14, boxes);
        size.boxes.reserve(count);
        for (std::size_t b = 0; b < count; ++b) {
            GlyphBox box;
            box.glyph = in.U16(boxes);
            box.x = in.U16(boxes);
            box.y = in.U16(boxes);
            box.width = in.U16(boxes);
            box.height = in.U16(boxes);
            box.offsetX = in.I16(boxes);
            box.offsetY = in.I16(boxes);
            // Strictly ascending, so a glyph has at most one box at a size; gaps are fine, and so
            // is a size without boxes.
            if (box.glyph >= glyphs ||
                (!size.boxes.empty() && box.glyph <= size.boxes.back().glyph)) {
                throw FormatError(fmt::format("{} box {} is of glyph {}: glyphs ascend below {}",
                                              boxes, b, box.glyph, glyphs));
            }
            // The 16-bit fields are added as int, so 65535 + 65535 gives 131070 and does not wrap.
            // A box may touch the edge: x 500 with width 12 fits an image 512 wide.
            if (box.x + box.width > width || box.y + box.height > height) {
                throw FormatError(
                    fmt::format("{} glyph {} ({}x{} at {},{}) lies outside the {}x{} image", boxes,
                                box.glyph, box.width, box.height, box.x, box.y, width, height));
            }
            size.boxes.push_back(box);
        }
        face.sizes.push_back(std::move(size));
    }
}

GlyphFaceData ReadFace(Cursor& in, int index, int width, int height) {
    GlyphFaceData face;
    // Names the face by index alone until its name has passed the check, so that unprintable bytes
    // never end up in an error text.
    std::string where = fmt::format("face {}", index);
    const std::size_t nameLength = in.U8(where + " name");
    const auto name = in.Take(nameLength, where + " name");
    face.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
    // The length byte may be 0, hence the test for an empty name. Spaces are refused too, and
    // bytes from 0x80 up fail whether char is signed (negative) or not (above 126).
    const bool printable =
        !face.name.empty() &&
        std::all_of(face.name.begin(), face.name.end(), [](char c) { return c > ' ' && c < 127; });
    if (!printable) {
        throw FormatError(where + " has no name of printable ASCII letters");
    }
    where = fmt::format("face {} ('{}')", index, face.name);
    face.unitsPerEm = in.U16(where + " metrics");
    face.ascent = in.I16(where + " metrics");
    face.descent = in.I16(where + " metrics");
    face.lineGap = in.I16(where + " metrics");
    if (face.unitsPerEm < Atlas::MIN_UNITS_PER_EM || face.unitsPerEm > Atlas::MAX_UNITS_PER_EM) {
        throw FormatError(fmt::format("{} has {} units per em ({} to {} allowed)", where,
                                      face.unitsPerEm, Atlas::MIN_UNITS_PER_EM,
                                      Atlas::MAX_UNITS_PER_EM));
    }
    // Glyphs come first: the other two check their glyph indices against the number of code
    // points.
    ReadGlyphs(in, face, where);
    ReadKerning(in, face, where);
    ReadSizes(in, face, width, height, where);
    return face;
}

GlyphAtlasData ReadAtlas(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw FormatError("the file is empty");
    }
    Cursor in(bytes);
    const auto magic = in.Take(Atlas::MAGIC.size(), "the header");
    if (!std::equal(magic.begin(), magic.end(), Atlas::MAGIC.begin())) {
        throw FormatError("not a glyph atlas (its first bytes are not \"GGA1\")");
    }
    const int version = in.U16("the header");
    if (version != Atlas::VERSION) {
        throw FormatError(
            fmt::format("version {} (this program reads version {} only: rebuild the "
                        "assets)",
                        version, Atlas::VERSION));
    }
    const int faceCount = in.U16("the header");
    GlyphAtlasData atlas;
    atlas.width = in.U16("the header");
    atlas.height = in.U16("the header");
    if (faceCount < 1 || faceCount > Atlas::MAX_FACES) {
        throw FormatError(fmt::format("{} faces (1 to {} allowed)", faceCount, Atlas::MAX_FACES));
    }
    // The upper limit also bounds the coverage Decode makes room for: 4096 x 4096 is 16777216
    // bytes.
    if (atlas.width < 1 || atlas.height < 1 || atlas.width > Atlas::MAX_IMAGE_SIDE ||
        atlas.height > Atlas::MAX_IMAGE_SIDE) {
        throw FormatError(fmt::format("an image of {}x{} (sides of 1 to {} allowed)", atlas.width,
                                      atlas.height, Atlas::MAX_IMAGE_SIDE));
    }
    std::set<std::string> names;
    for (int i = 0; i < faceCount; ++i) {
        atlas.faces.push_back(ReadFace(in, i, atlas.width, atlas.height));
        if (!names.insert(atlas.faces.back().name).second) {
            throw FormatError(
                fmt::format("face {} repeats the name '{}'", i, atlas.faces.back().name));
        }
    }
    const std::size_t codedBytes = in.U32("the image's length");
    const std::uint32_t checksum = in.U32("the image's check value");
    // Must match exactly: fewer bytes mean a cut file, more mean something follows the image, and
    // both are refused.
    if (in.Remaining() != codedBytes) {
        throw FormatError(
            fmt::format("the image's coded bytes: {} declared after byte {}, the "
                        "file has {}",
                        codedBytes, in.Position(), in.Remaining()));
    }
    const auto coded = in.Take(codedBytes, "the image");
    // Covers the coded bytes alone, not the header or faces. No coded bytes with a check value of
    // 0 would pass, as their CRC is 0; Decode then refuses them, since its first read already
    // overruns.
    if (CoverageCoder::Checksum(coded) != checksum) {
        throw FormatError("the image's bytes do not match their check value");
    }
    std::string error;
    if (!CoverageCoder::Decode(coded, atlas.width, atlas.height, atlas.pixels, error)) {
        throw FormatError(error);
    }
    return atlas;
}

}  // namespace

GlyphAtlasReadResult GlyphAtlasReader::Read(std::span<const std::uint8_t> bytes) {
    GlyphAtlasReadResult result;
    try {
        // Assigned only once ReadAtlas returns, so after a refusal atlas is empty and error holds
        // the reason.
        result.atlas = ReadAtlas(bytes);
    } catch (const FormatError& error) {
        result.error = error.what();
    }
    return result;
}

}  // namespace Engine
