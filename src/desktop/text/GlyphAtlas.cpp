/*
 * Turns an atlas file or a byte buffer into the image and faces that text drawing uses. Load does
 * the file checks and hands the bytes to FromBytes, which has the reader parse them and then moves
 * the pixels and face data out of the result. Each failure is logged and gives null, so no
 * half-filled atlas gets out.
 */
#include "desktop/text/GlyphAtlas.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/text/GlyphAtlasReader.h"

namespace Desktop {

namespace {
// Far above what the largest atlas the reader accepts can take (a 4096x4096 image and its tables),
// so a stray huge file is refused before it is read.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Load(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A failed size query is not reported here: a missing file then fails to open below and is
    // logged there.
    if (!error && size > MAX_FILE_BYTES) {
        Engine::LogError(
            "Glyph atlas '{}' is damaged ({} bytes, more than an atlas can be); no "
            "text is drawn",
            path.string(), size);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::LogError("Glyph atlas '{}' cannot be read; no text is drawn", path.string());
        return nullptr;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (in.bad()) {
        Engine::LogError("Glyph atlas '{}' cannot be read; no text is drawn", path.string());
        return nullptr;
    }
    return FromBytes(path.string(), bytes);
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::FromBytes(std::string_view name,
                                                  std::span<const std::uint8_t> bytes) {
    Engine::GlyphAtlasReadResult read = Engine::GlyphAtlasReader::Read(bytes);
    if (!read.atlas) {
        Engine::LogError("Glyph atlas '{}' is damaged ({}); no text is drawn", name, read.error);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->_width = read.atlas->width;
    atlas->_height = read.atlas->height;
    atlas->_pixels = std::move(read.atlas->pixels);
    for (Engine::GlyphFaceData& face : read.atlas->faces) {
        // Each face has its own allocation, so pointers handed out by Face do not depend on where
        // the vector keeps its elements.
        atlas->_faces.push_back(
            std::make_unique<FontFace>(std::move(face), glm::ivec2(atlas->_width, atlas->_height)));
    }
    return atlas;
}

const FontFace* GlyphAtlas::Face(std::string_view name) const {
    for (const auto& face : _faces) {
        if (face->Name() == name) {
            return face.get();
        }
    }
    return nullptr;
}

}  // namespace Desktop
