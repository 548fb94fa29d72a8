/*
 * Turns TrueType files into one glyph atlas: a single coverage image plus the metrics and boxes
 * needed to draw from it. Bake loads the fonts one by one, and BakeFace records each face's
 * metrics and adds its rasterised glyphs to a list shared by all faces. Pack then runs over that
 * list, first to measure candidate widths and finally to write pixels and positions. The define
 * must stand before the include, since it makes the library's function bodies compile here, and
 * the static one keeps them local to this file.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "GlyphBaker.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace GlyphBake {

namespace {

// Empty pixels on every side of a glyph, so a 10x12 bitmap takes a 12x14 cell and neighbours stay
// two pixels apart. Blending at a glyph's edge then reads blank pixels instead of the next glyph.
constexpr int PADDING = 1;
// GLES 3 guarantees textures of this side; the image stays within it.
constexpr int MAX_SIDE = 2048;

// The info points into bytes, so the two must live together and bytes must not change once the
// font is initialised.
struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

bool LoadFont(const std::filesystem::path& path, Font& font, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    font.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The library takes no length, so a file too short for the 12-byte header is turned away
    // before it is read.
    const int offset =
        font.bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(font.bytes.data(), 0) : -1;
    if (offset < 0 || stbtt_InitFont(&font.info, font.bytes.data(), offset) == 0) {
        error = path.string() + " is not a readable TrueType font";
        return false;
    }
    return true;
}

// One rasterised glyph waiting for its place in the image.
struct Bitmap {
    // Indices of the box this bitmap belongs to. They stay valid while the vectors of faces, sizes
    // and boxes grow, which pointers would not.
    std::size_t face = 0;
    std::size_t size = 0;
    std::size_t box = 0;
    int width = 0;
    int height = 0;
    // One byte per pixel, row after row with no gaps.
    std::vector<std::uint8_t> coverage;
};

// Places the bitmaps on shelves of an image `width` wide; returns the height used.
int Pack(std::vector<Bitmap*>& order, int width, std::vector<Engine::GlyphFaceData>* faces,
         std::vector<std::uint8_t>* pixels) {
    // The next cell goes at x, y, and shelf is the height of the tallest cell on the current row.
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (Bitmap* bitmap : order) {
        if (bitmap->width == 0) {
            continue;
        }
        const int w = bitmap->width + 2 * PADDING;
        const int h = bitmap->height + 2 * PADDING;
        // A cell that ends exactly at the edge still fits. At width 256 with x at 250, a 12-pixel
        // cell would reach 262, so it opens a new shelf below the tallest cell of the old one.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Without faces the call only measures, leaving boxes and image untouched.
        if (faces != nullptr) {
            Engine::GlyphBox& box = (*faces)[bitmap->face].sizes[bitmap->size].boxes[bitmap->box];
            box.x = static_cast<std::uint16_t>(x + PADDING);
            box.y = static_cast<std::uint16_t>(y + PADDING);
            for (int row = 0; row < bitmap->height; ++row) {
                // Rows are copied one at a time because the image's rows are longer than the
                // bitmap's.
                std::memcpy(&(*pixels)[static_cast<std::size_t>(box.y + row) *
                                           static_cast<std::size_t>(width) +
                                       box.x],
                            &bitmap->coverage[static_cast<std::size_t>(row) *
                                              static_cast<std::size_t>(bitmap->width)],
                            static_cast<std::size_t>(bitmap->width));
            }
        }
        x += w;
        shelf = std::max(shelf, h);
    }
    // The last shelf is still open, so its height is added here; with nothing to place the result
    // is 0.
    return y + shelf;
}

// `missing` collects the characters a size asks for that the face does not have.
Engine::GlyphFaceData BakeFace(const Font& font, const FaceToBake& faceToBake,
                               std::size_t faceIndex, std::vector<Bitmap>& bitmaps,
                               std::u32string& missing) {
    Engine::GlyphFaceData face;
    face.name = faceToBake.name;
    // The units per em are a big-endian number 18 bytes into the font's head table. The reader
    // used here is internal to the library and reachable because its implementation is compiled
    // into this file.
    face.unitsPerEm = ttUSHORT(font.info.data + font.info.head + 18);
    stbtt_GetFontVMetrics(&font.info, &face.ascent, &face.descent, &face.lineGap);

    // glyphIds and codepoints grow in step: the same index means the same glyph in both, and later
    // in advances, kerning and boxes. Index 0 is the missing glyph, stored under codepoint 0.
    std::vector<int> glyphIds{0};
    face.codepoints.push_back(0);
    std::vector<char32_t> wanted;
    for (char32_t c = FIRST_CHARACTER; c <= LAST_CHARACTER; ++c) {
        wanted.push_back(c);
    }
    for (const char32_t c : EXTRA_CHARACTERS) {  // ascending, between ASCII and U+FFFD
        wanted.push_back(c);
    }
    wanted.push_back(REPLACEMENT_CHARACTER);
    for (const char32_t c : wanted) {
        const int id = stbtt_FindGlyphIndex(&font.info, static_cast<int>(c));
        if (id != 0) {  // one the font lacks draws as the missing glyph anyway
            glyphIds.push_back(id);
            face.codepoints.push_back(c);
        }
    }
    for (const int id : glyphIds) {
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&font.info, id, &advance, &bearing);
        face.advances.push_back(static_cast<std::uint16_t>(advance));
    }
    // Tries every ordered pair, since kerning depends on which glyph comes first. With at most 99
    // glyphs that is 9801 lookups, and only nonzero amounts are kept. The pair is stored as
    // indices into this face's lists, not as the font's own glyph numbers.
    for (std::size_t l = 0; l < glyphIds.size(); ++l) {
        for (std::size_t r = 0; r < glyphIds.size(); ++r) {
            const int amount = stbtt_GetGlyphKernAdvance(&font.info, glyphIds[l], glyphIds[r]);
            if (amount != 0) {
                face.kerning.push_back({static_cast<std::uint16_t>(l),
                                        static_cast<std::uint16_t>(r),
                                        static_cast<std::int16_t>(amount)});
            }
        }
    }
    for (const SizeToBake& sizeToBake : faceToBake.sizes) {
        Engine::GlyphSize size;
        size.pixelSize = sizeToBake.pixelSize;
        // The pixel size is the height of the em square, not the distance from ascent to descent.
        // Advances and kerning above stay in font units, so they serve every size.
        const float scale =
            stbtt_ScaleForMappingEmToPixels(&font.info, static_cast<float>(sizeToBake.pixelSize));
        for (std::size_t g = 0; g < glyphIds.size(); ++g) {
            // The missing glyph goes into every size, whatever its character list says.
            const bool wanted =
                g == 0 || sizeToBake.characters.empty() ||
                sizeToBake.characters.find(face.codepoints[g]) != std::u32string::npos;
            if (!wanted) {
                continue;
            }
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            // The box is relative to the glyph's origin on the baseline with y pointing down, so
            // y0 is negative for a glyph that rises above it.
            stbtt_GetGlyphBitmapBox(&font.info, glyphIds[g], scale, scale, &x0, &y0, &x1, &y1);
            Engine::GlyphBox box;
            box.glyph = static_cast<std::uint16_t>(g);
            if (x1 > x0 && y1 > y0) {
                // The current counts are the indices that this size and this box will get when
                // they are pushed below, so the bitmap has to be made before either push.
                Bitmap bitmap{faceIndex, face.sizes.size(), size.boxes.size(),
                              x1 - x0,   y1 - y0,           {}};
                bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) *
                                       static_cast<std::size_t>(bitmap.height));
                stbtt_MakeGlyphBitmap(&font.info, bitmap.coverage.data(), bitmap.width,
                                      bitmap.height, bitmap.width, scale, scale, glyphIds[g]);
                box.width = static_cast<std::uint16_t>(bitmap.width);
                box.height = static_cast<std::uint16_t>(bitmap.height);
                box.offsetX = static_cast<std::int16_t>(x0);
                box.offsetY = static_cast<std::int16_t>(y0);
                bitmaps.push_back(std::move(bitmap));
            }
            size.boxes.push_back(box);  // a glyph without ink (a space) keeps an empty box
        }
        // Checked against the characters kept for the whole face, so one outside the baked set
        // counts as missing too. A character listed twice is counted twice.
        for (const char32_t c : sizeToBake.characters) {
            if (std::find(face.codepoints.begin(), face.codepoints.end(), c) ==
                face.codepoints.end()) {
                missing.push_back(c);
            }
        }
        face.sizes.push_back(std::move(size));
    }
    return face;
}

}  // namespace

std::optional<Engine::GlyphAtlasData> Bake(const std::filesystem::path& fontFolder,
                                           const std::vector<FaceToBake>& faces,
                                           std::string& error) {
    Engine::GlyphAtlasData atlas;
    std::vector<Bitmap> bitmaps;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // The font can go at the end of each round because the face and the bitmaps hold their own
        // copies of what they need.
        Font font;
        if (!LoadFont(fontFolder / faces[i].file, font, error)) {
            return std::nullopt;
        }
        std::u32string missing;
        atlas.faces.push_back(BakeFace(font, faces[i], i, bitmaps, missing));
        if (!missing.empty()) {
            error = std::string("face '") + faces[i].name + "' is asked for " +
                    std::to_string(missing.size()) + " characters it does not have";
            return std::nullopt;
        }
    }
    // Tallest first packs the shelves tightly; of the widths that fit, the smallest image wins.
    std::vector<Bitmap*> order;
    // Pointers are taken only now that every face is baked; adding another bitmap could move the
    // vector's elements and leave them dangling.
    for (Bitmap& bitmap : bitmaps) {
        order.push_back(&bitmap);
    }
    // Glyphs of equal height keep the order they were baked in, so the same input gives the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [](const Bitmap* a, const Bitmap* b) { return a->height > b->height; });
    int bestWidth = 0;
    long long bestArea = 0;
    // Tries 256, 512, 1024 and 2048. On equal area the narrower image stays: 512x500 does not
    // replace 256x1000.
    for (int width = 256; width <= MAX_SIDE; width *= 2) {
        const int height = Pack(order, width, nullptr, nullptr);
        const long long area = static_cast<long long>(width) * height;
        if (height <= MAX_SIDE && (bestWidth == 0 || area < bestArea)) {
            bestWidth = width;
            bestArea = area;
        }
    }
    if (bestWidth == 0) {
        error = "the glyphs do not fit an image of " + std::to_string(MAX_SIDE) + " px a side";
        return std::nullopt;
    }
    atlas.width = bestWidth;
    // Without any ink the packed height is 0, and the image still gets one blank row.
    atlas.height = std::max(1, Pack(order, bestWidth, nullptr, nullptr));
    atlas.pixels.assign(
        static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height), 0);
    // The order and width are those just measured, so every glyph lands inside the image allocated
    // above.
    Pack(order, atlas.width, &atlas.faces, &atlas.pixels);
    return atlas;
}

}  // namespace GlyphBake
