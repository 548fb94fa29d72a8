/*
 * Keeps a running count of enemies per state and a separate one of destroyed enemies still listed.
 * A listed enemy stands in one count at a time: Change and Gone move it, and Drop takes it out.
 */
#include "game/match/EnemyCensus.h"

#include <cassert>

namespace Project {

void EnemyCensus::Clear() {
    _counts.fill(0);
    _gone = 0;
}

std::size_t& EnemyCensus::At(Enemy::State state) {
    const auto index = static_cast<std::size_t>(state);
    assert(index < _counts.size());
    return _counts[index];
}

void EnemyCensus::Change(Enemy::State from, Enemy::State to) {
    // The counts are unsigned, so taking one from zero would wrap to a huge number.
    assert(At(from) > 0);
    --At(from);
    ++At(to);
}

void EnemyCensus::Gone(Enemy::State last) {
    assert(At(last) > 0);
    --At(last);
    ++_gone;
}

void EnemyCensus::Drop(bool gone, Enemy::State state) {
    if (gone) {
        assert(_gone > 0);
        --_gone;
    } else {
        assert(At(state) > 0);
        --At(state);
    }
}

std::size_t EnemyCensus::Count(Enemy::State state) const {
    const auto index = static_cast<std::size_t>(state);
    return index < _counts.size() ? _counts[index] : 0;
}

std::size_t EnemyCensus::Movers() const {
    std::size_t movers = 0;
    for (std::size_t i = 0; i < _counts.size(); ++i) {
        const auto state = static_cast<Enemy::State>(i);
        // Whoever has reached a goal or finished falling still counts here.
        if (state != Enemy::State::Falling && state != Enemy::State::CanNotMove) {
            movers += _counts[i];
        }
    }
    return movers;
}

}  // namespace Project
