#include "desktop/text/GlyphAtlas.h"

#include <optional>
#include <string>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/text/GlyphAtlasReader.h"

namespace Desktop {

namespace {
// Far above what the largest atlas the reader accepts can take (a 4096x4096 image and its tables),
// so a stray huge file is refused before it is read.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
}  // namespace

std::unique_ptr<GlyphAtlas> GlyphAtlas::Load(const std::filesystem::path& path) {
    // Only a regular file is read (a folder or a pipe in its place is refused at once), and one
    // over the limit is refused before it is read.
    std::string error;
    const std::optional<std::string> bytes =
        Engine::FileUtil::ReadRegularFile(path, error, MAX_FILE_BYTES);
    if (!bytes) {
        Engine::LogError("Glyph atlas '{}' cannot be read: {}; no text is drawn", path.string(),
                         error);
        return nullptr;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    return FromBytes(path.string(), std::span<const std::uint8_t>(data, bytes->size()));
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::FromBytes(std::string_view name,
                                                  std::span<const std::uint8_t> bytes) {
    Engine::GlyphAtlasReadResult read = Engine::GlyphAtlasReader::Read(bytes);
    if (!read.atlas) {
        Engine::LogError("Glyph atlas '{}' cannot be used ({}); no text is drawn", name,
                         read.error);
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
