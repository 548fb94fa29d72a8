#include "game/match/MatchScore.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Project {

namespace {
constexpr int MAX_STARS = 3;
// A win this many shots over par or fewer still earns two stars.
constexpr int TWO_STAR_SHOTS_OVER_PAR = 2;
}  // namespace

int MatchScore::Stars(int shots, std::optional<int> par) {
    if (!par) {
        return 1;
    }
    if (shots <= *par) {
        return MAX_STARS;
    }
    return shots <= *par + TWO_STAR_SHOTS_OVER_PAR ? 2 : 1;
}

bool MatchScore::IsBetterThan(const MatchScore& other) const {
    if (shots != other.shots) {
        return shots < other.shots;
    }
    // To the millisecond the save keeps, so a replayed result is not a new best.
    return std::llround(seconds * 1000.0) < std::llround(other.seconds * 1000.0);
}

std::string StarsText(int stars) {
    const int filled = std::clamp(stars, 0, MAX_STARS);
    std::string text;
    for (int i = 0; i < MAX_STARS; ++i) {
        text += i < filled ? "\u2605" : "\u2606";
    }
    return text;
}

std::string ScoreText(const MatchScore& score, std::optional<int> par) {
    const std::string shots = fmt::format("{} shot{}", score.shots, score.shots == 1 ? "" : "s");
    const std::string time = fmt::format("{:.1f} s", score.seconds);
    if (!par) {
        return shots + "  " + time;
    }
    return fmt::format("{}  {}  par {}", shots, time, *par);
}

}  // namespace Project
