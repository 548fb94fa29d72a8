#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/board/BoardGenerator.h"
#include "game/board/DailyDate.h"
#include "solver/Solver.h"

namespace Solver {

// The daily board of one date: the first board from the date's seeds that the solver wins.
struct DailyBoardProof {
    Project::DailyDate date;
    // Which of the date's seeds it was (0 for the first).
    int attempt = 0;
    std::uint64_t seed = 0;
    std::unique_ptr<Project::GeneratedBoard> board;
    SolveResult solved;
};

// Boards tried for one date before the proof gives up.
inline constexpr int DAILY_MAX_ATTEMPTS = 16;

// The generator's seed for a date's `attempt`th board.
std::uint64_t DailySeed(const Project::DailyDate& date, int attempt);
// The search the daily boards get: small, since a generated board either falls to one of its
// first cuts or is passed over for the next.
SolveOptions DailySolveOptions(SolveOptions base);

// Generates and solves the date's boards in turn; none, with the reason in `failure`, when the
// match cannot be played or no board of DAILY_MAX_ATTEMPTS is won.
std::optional<DailyBoardProof> ProveDailyBoard(const Project::DailyDate& date,
                                               const SolveOptions& options, std::string& failure);

// {"date", "attempt", "seed", "board": {"name", "width", "height", "rows"}, "par",
//  "lowerBound", "plan", "wins"}
nlohmann::ordered_json DailyBoardToJson(const DailyBoardProof& proof);

}  // namespace Solver
