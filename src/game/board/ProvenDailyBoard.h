#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/board/BoardGenerator.h"
#include "game/board/DailyDate.h"

namespace Project {

// The daily board as the proof (`glassfall daily`) hands it to the game: the date, the board
// the solver won and its par.
struct ProvenDailyBoard {
    DailyDate date;
    int par = 0;
    std::unique_ptr<GeneratedBoard> board;

    // The proof's JSON ({"date", "board": {"name", "rows"}, "par", "wins", ...}); none, with
    // the reason, for another shape or a board the solver did not win.
    static std::optional<ProvenDailyBoard> Parse(const std::string& text, std::string& error);
    // What the share line says: "Glassfall daily 2027-01-04: 5 shots, par 4 ★★☆".
    static std::string ShareText(const DailyDate& date, int shots, int par, int stars);
};

}  // namespace Project
