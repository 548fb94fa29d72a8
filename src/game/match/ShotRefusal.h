#pragma once

#include <cstdint>
#include <string_view>

namespace Project {

// Why a tap does not shoot, in the order the match asks: first the gun, then what the ray from
// the camera meets, then the tile it meets. `None`: the tap shoots.
enum class ShotRefusal : std::uint8_t {
    None,
    NotInPlay,  // the match is not being played (home view, result)
    OverUi,     // the finger is on the UI: the tap is the UI's, not the board's
    Reload,     // the gun is reloading
    CoolTime,   // the last shot was too recent
    NoCamera,   // the match shows no board to aim at
    Nothing,    // the ray meets nothing
    Water,      // the ray meets the water
    NotTile,    // the ray meets something else first (an enemy, a prop)
    Goal,       // goal floor cannot be shot
    Sinking,    // the tile is sinking or sunk
    Stepped,    // an enemy stands on the tile
};

// The name a refused tap carries in the trace ("reload", "coolTime", ...), and back; None for
// a name that is no refusal's.
const char* ShotRefusalName(ShotRefusal refusal);
ShotRefusal ShotRefusalFromName(std::string_view name);

// Whether the tile still stands on the board: not goal floor, not going down. A standing tile
// can be shot once no enemy is on it.
inline bool IsStandingTileRefusal(ShotRefusal refusal) {
    return refusal == ShotRefusal::None || refusal == ShotRefusal::Stepped;
}

}  // namespace Project
