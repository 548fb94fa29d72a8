#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

inline constexpr const char* INSIDE_TILE_TEMPLATE_PATH = "Ingame/Tiles/InsideTile";
inline constexpr const char* OUTSIDE_TILE_TEMPLATE_PATH = "Ingame/Tiles/OutsideTile";

// The cells' hexagon, a little smaller than the pitch so a thin line of water shows between
// neighbours (the circumradius of a gapless cell is 1 / sqrt(3), about 0.577).
inline constexpr float TILE_RADIUS = 0.545f;
inline constexpr float TILE_THICKNESS = 0.2f;

// Registers the inside (glass) and outside (goal) tile templates. Each is a Tile on its root with
// the glass mesh, and its collider on a direct child "Collider", so a shot's ray leads from the
// collider's object to its parent's Tile. One mesh and one set of materials serve every copy.
void RegisterTileTemplates(Engine::Runtime& runtime);

}  // namespace Project
