#pragma once

#include <array>
#include <cstddef>

#include "game/actors/Enemy.h"

namespace Project {

// How many of the enemies a match lists stand in each state, and how many of them are gone
// (destroyed, still listed until the scene drops them). The scene's per-frame checks for a
// result, a splash or a finished fall read these counts and walk the crowd only when one of them
// can act, so a frame of play costs nothing per enemy for them.
class EnemyCensus {
public:
    void Clear();
    void Add(Enemy::State state) { ++At(state); }
    void Change(Enemy::State from, Enemy::State to);
    // A listed enemy was destroyed in `last`.
    void Gone(Enemy::State last);
    // The scene dropped a listed enemy: a gone one, or one still there in `state`.
    void Drop(bool gone, Enemy::State state);

    std::size_t Count(Enemy::State state) const;
    std::size_t GoneCount() const { return _gone; }
    // Listed, there, and neither falling nor unable to move.
    std::size_t Movers() const;

private:
    std::size_t& At(Enemy::State state);

    std::array<std::size_t, Enemy::STATE_COUNT> _counts{};
    std::size_t _gone = 0;
};

}  // namespace Project
