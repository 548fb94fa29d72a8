/*
 * Maps a tile's life state to the spelling of its enumerator, as a string literal that nobody has
 * to free.
 */
#include "game/actors/TileLifeState.h"

namespace Project {

const char* TileLifeStateName(TileLifeState state) {
    switch (state) {
        case TileLifeState::FloatCompleted:
            return "FloatCompleted";
        case TileLifeState::Sinking:
            return "Sinking";
        case TileLifeState::SinkCompleted:
            return "SinkCompleted";
        case TileLifeState::Floating:
            return "Floating";
        case TileLifeState::FloatCompleted_RequirePostProcess:
            return "FloatCompleted_RequirePostProcess";
    }
    // Reached by a number cast from outside the enum, such as 7.
    return "Unknown";
}

}  // namespace Project
