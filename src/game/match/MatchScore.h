#pragma once

#include <optional>
#include <string>

namespace Project {

// How well a won match went: the shots fired and the game seconds from the first shot to the
// win, against the board's par (the solver's plan length).
struct MatchScore {
    int shots = 0;
    double seconds = 0.0;

    // Stars for a win: three at par or better, two within two shots of par, one otherwise (and
    // one when the board has no par).
    static int Stars(int shots, std::optional<int> par);
    // Fewer shots first, then the shorter time (to the millisecond).
    bool IsBetterThan(const MatchScore& other) const;
};

// "★★☆": `stars` filled of three.
std::string StarsText(int stars);
// "5 shots  3.2 s  par 4" (no par: without it).
std::string ScoreText(const MatchScore& score, std::optional<int> par);

}  // namespace Project
