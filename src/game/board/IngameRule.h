#pragma once

#include <array>

#include <glm/glm.hpp>

#include "game/board/TilePattern.h"
#include "game/board/TilePatternData.h"
#include "game/board/TilePoint.h"

namespace Project {

// Every number that shapes a match, fixed at build time, plus the conversions between tile
// points and board positions. The only value that changes while the app runs is the tile
// durability, which the debug durability menu sets.
class IngameRule {
public:
    IngameRule() = delete;

    // The debug durability menu stays unreachable in shipped builds.
    static constexpr bool ENABLE_DEBUG_MENU = false;
    // Factor on each tile's authored local scale when the board is built.
    static constexpr float TILE_SIZE = 1.0f;
    static constexpr bool ENABLE_TOUCH_COOL_TIME = true;
    // Seconds after a completed shot during which no new shot is accepted.
    static constexpr float TOUCH_COOL_TIME = 0.3f;
    static constexpr int BULLET_MAX_NUMBER = 6;
    // Seconds of reload, started by the last bullet.
    static constexpr float RELOAD_TIME = 1.2f;
    // The boards stages cycle through, in order; the entries are the TilePatternData fields
    // themselves, so a pattern can be recognised by its address.
    static constexpr std::array<const TilePattern*, 2> DEFAULT_TILE_PATTERNS{
        &TilePatternData::Pattern_17x17_Easy3,
        &TilePatternData::Pattern_17x17_Easy4,
    };
    // World units per second.
    static constexpr float ENEMY_SPEED = 2.5f;
    // Enemies spawned on each start cell, on a ring of radius ENEMY_UNIT_R around its centre.
    static constexpr int ENEMY_UNIT_NUMBER = 5;
    static constexpr float ENEMY_UNIT_R = 0.25f;
    // Inclusive bounds of the random number of holes punched into a new board; both 0, so boards
    // come without holes.
    static constexpr int STAGE_HOLE_NUMBER_MIN = 0;
    static constexpr int STAGE_HOLE_NUMBER_MAX = 0;
    // The values the debug durability menu cycles through.
    static constexpr std::array<float, 8> TILE_DURABILITY_MAX_CANDIDATES{
        0.0125f, 0.025f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
    };
    // Seconds of a tile's sinking movement.
    static constexpr float TILE_SINK_TIME = 1.2f;
    // Sunk time from which a sunk tile counts as ready to float back.
    static constexpr float TILE_SINK_RECOVERY_TIME = 1.0f;
    // Seconds of a tile's floating-up movement.
    static constexpr float TILE_FLOAT_TIME = 1.2f;
    // Regions of floor cut off from every goal sink at once.
    static constexpr bool FALL_UNREACHABLE_TILES = true;
    // The path-search way of finding cut-off floor stays off; the flood fill does the job.
    static constexpr bool CALC_UNREACHABLE_TILES_BY_ASTAR = false;
    static constexpr bool USE_LOCAL_AVOIDANCE = true;
    // Hex grid pitch: 0.866 squared plus 0.5 squared is 1, so all six neighbours lie 1 apart.
    static constexpr float TILE_INTERVAL_X = 0.866f;
    static constexpr float TILE_INTERVAL_Y = 1.0f;
    // How close the last point of a path must come to a goal position to count as reaching it.
    static constexpr float DISTANCE_DELTA_TILE_AND_NEWPATH = 0.1f;
    static constexpr float DISTANCE_DELTA_ENEMY_AND_NEWPATH = 0.1f;
    // How close an enemy's walk must end to a goal position to count as having reached it.
    static constexpr float DISTANCE_DELTA_ENEMY_AND_GOAL = 0.1f;
    // Result camera: offsets from the enemy it looks at, and seconds of the glide (the win
    // glide runs in unscaled time, the lose glide in scaled time).
    static constexpr glm::vec3 WIN_CAMERA_POSITION_OFFSET{0.0f, 1.0f, -4.0f};
    static constexpr float WIN_CAMERA_ANIMATION_TIME = 0.7f;
    static constexpr glm::vec3 LOSE_CAMERA_POSITION_OFFSET{0.0f, 1.2f, -2.5f};
    static constexpr float LOSE_CAMERA_ANIMATION_TIME = 1.0f;

    // TILE_DURABILITY_MAX: the durability each inside tile gets when built; 0 (the start-up
    // value) turns durability off, so a hit sinks a tile at once. It lasts for the whole run,
    // across scene reloads, and is never saved.
    static float TileDurabilityMax() { return _tileDurabilityMax; }
    // TILE_DURABILITY_SHOW_CRACK: at or below this a tile shows its cracked look. Computed at
    // each read, so it follows ChangeTileDurability.
    static float TileDurabilityShowCrack() { return _tileDurabilityMax * 0.5f; }
    // Stores `value` and nothing else: tiles already built keep their own durability. A value
    // that is negative or not finite is refused with a warning.
    static void ChangeTileDurability(float value);
    // Back to the start-up value, for tests and tools that run several matches in one process.
    static void ResetTileDurability() { _tileDurabilityMax = 0.0f; }

    // The local position of a cell's centre on the ground: columns TILE_INTERVAL_X apart along
    // +x, rows 1 apart along +z, odd columns (negative ones too) half a row further along +z.
    static glm::vec3 CalcTilePosition(int tileX, int tileY);
    static glm::vec3 CalcTilePosition(TilePoint tilePoint) {
        return CalcTilePosition(tilePoint.x, tilePoint.y);
    }
    // The cell of a local position. Both coordinates are truncated toward zero in single
    // precision, which is exact for cell centres (what callers pass: tile and graph node
    // positions) but not for points just below or left of a centre.
    static TilePoint CalcTilePoint(const glm::vec3& tileLocalPosition);

    // The pattern stage `stageId` plays: DEFAULT_TILE_PATTERNS[(stageId - 1) mod 2], so odd
    // stages play Pattern_17x17_Easy3 and even ones Pattern_17x17_Easy4. Stage ids start at 1;
    // a smaller one is logged and still cycles (stage 0 plays like stage 2).
    static const TilePattern& GetStageTilePattern(int stageId);

private:
    static inline float _tileDurabilityMax = 0.0f;
};

}  // namespace Project
