#include "game/board/IngameRule.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Log.h"
#include "pathfinding/HexCells.h"

namespace Project {

namespace {

// Truncation toward zero like a plain float-to-int cast, but saturating: a cast of a value out
// of int range is undefined, and a position that far out must not bring the game down.
std::int32_t TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr float LIMIT = 2147483520.0f;  // the largest float below 2^31
    if (value >= LIMIT) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -LIMIT) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void IngameRule::ChangeTileDurability(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Engine::LogWarning("Tile durability {} refused; it stays {}", value, _tileDurabilityMax);
        return;
    }
    _tileDurabilityMax = value;
}

glm::vec3 IngameRule::CalcTilePosition(int tileX, int tileY) {
    // The path-finding grid's cell centre, so that every tile stands exactly on its node.
    return Pathfinding::HexCells::CellCentre(tileX, tileY, TILE_INTERVAL_X, TILE_INTERVAL_Y);
}

TilePoint IngameRule::CalcTilePoint(const glm::vec3& tileLocalPosition) {
    if (!std::isfinite(tileLocalPosition.x) || !std::isfinite(tileLocalPosition.z)) {
        Engine::LogWarning("CalcTilePoint got a position that is not finite ({}, {}, {})",
                           tileLocalPosition.x, tileLocalPosition.y, tileLocalPosition.z);
    }
    const float column = tileLocalPosition.x / TILE_INTERVAL_X;
    const std::int32_t x = TruncateToInt(column);
    const float row = (x & 1) != 0 ? tileLocalPosition.z - 0.5f : tileLocalPosition.z;
    return {x, TruncateToInt(row)};
}

const TilePattern& IngameRule::GetStageTilePattern(int stageId) {
    if (stageId < 1) {
        Engine::LogWarning("Stage id {} is below 1; choosing its board by the same cycle", stageId);
    }
    // 64-bit, so that stage ids near the int limits neither overflow nor go negative.
    const std::int64_t count = static_cast<std::int64_t>(DEFAULT_TILE_PATTERNS.size());
    std::int64_t index = (static_cast<std::int64_t>(stageId) - 1) % count;
    if (index < 0) {
        index += count;
    }
    return *DEFAULT_TILE_PATTERNS[static_cast<std::size_t>(index)];
}

}  // namespace Project
