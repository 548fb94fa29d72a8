#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BakeList.h"
#include "engine/text/GlyphAtlasData.h"

namespace GlyphBake {

// Rasterises the faces to bake from trusted font files (the system's, at build time) and packs
// every glyph of every size into one coverage image, 1 px of empty texels around each so that
// filtering never bleeds a neighbour in.
std::optional<Engine::GlyphAtlasData> Bake(const std::filesystem::path& fontFolder,
                                           const std::vector<FaceToBake>& faces,
                                           std::string& error);

}  // namespace GlyphBake
