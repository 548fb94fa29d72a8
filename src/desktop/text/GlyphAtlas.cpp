#include "desktop/text/GlyphAtlas.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/text/GlyphAtlasReader.h"

namespace Desktop {

std::unique_ptr<GlyphAtlas> GlyphAtlas::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::LogError("Glyph atlas '{}' cannot be read; no text is drawn", path.string());
        return nullptr;
    }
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
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->_width = read.atlas->width;
    atlas->_height = read.atlas->height;
    atlas->_pixels = std::move(read.atlas->pixels);
    for (Engine::GlyphFaceData& face : read.atlas->faces) {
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
