/*
 * Finds a date's daily board by generating boards from successive seeds and solving each until one
 * is won, then writes that proof as JSON. The seed depends only on the date and the attempt
 * number.
 */
#include "solver/DailyBoardProof.h"

#include <fmt/format.h>

namespace Solver {

std::uint64_t DailySeed(const Project::DailyDate& date, int attempt) {
    // The attempt fills the low 16 bits, below the date, so a date's attempts get distinct seeds:
    // date number 5 and attempt 3 give 0x50003.
    return (static_cast<std::uint64_t>(date.Number()) << 16) ^ static_cast<std::uint64_t>(attempt);
}

// These three values replace whatever the caller set; the other options pass through unchanged.
SolveOptions DailySolveOptions(SolveOptions base) {
    base.maxSimulations = 24;
    base.allOrdersUpTo = 2;
    base.simulation.maxPlaySeconds = 30.0;
    return base;
}

std::optional<DailyBoardProof> ProveDailyBoard(const Project::DailyDate& date,
                                               const SolveOptions& options, std::string& failure) {
    const SolveOptions daily = DailySolveOptions(options);
    for (int attempt = 0; attempt < DAILY_MAX_ATTEMPTS; ++attempt) {
        DailyBoardProof proof;
        proof.date = date;
        proof.attempt = attempt;
        proof.seed = DailySeed(date, attempt);
        proof.board = Project::BoardGenerator::Generate(proof.seed, "Daily_" + date.Text());
        proof.solved = Solve(proof.board->Pattern(), daily);
        // A match that cannot be played ends the search at once, while a board that is merely not
        // won moves on to the next attempt.
        if (!proof.solved.failure.empty()) {
            failure = "the match could not be played: " + proof.solved.failure;
            return std::nullopt;
        }
        if (proof.solved.wins) {
            return proof;
        }
    }
    failure = fmt::format("none of the {} boards of {} was won", DAILY_MAX_ATTEMPTS, date.Text());
    return std::nullopt;
}

nlohmann::ordered_json DailyBoardToJson(const DailyBoardProof& proof) {
    nlohmann::ordered_json json;
    json["date"] = proof.date.Text();
    json["attempt"] = proof.attempt;
    // Written as text because JSON readers that hold numbers as doubles lose digits above 2^53.
    json["seed"] = fmt::format("{:016x}", proof.seed);
    const Project::TilePattern& pattern = proof.board->Pattern();
    json["board"] = {{"name", std::string(pattern.Name())},
                     {"width", pattern.Width()},
                     {"height", pattern.Height()},
                     {"rows", proof.board->Rows()}};
    json["par"] = static_cast<int>(proof.solved.plan.size());
    // An unknown bound is written as null, which keeps it distinct from a bound of 0.
    json["lowerBound"] = proof.solved.lowerBound ? nlohmann::ordered_json(*proof.solved.lowerBound)
                                                 : nlohmann::ordered_json();
    json["plan"] = PlanToJson(proof.solved.plan);
    json["wins"] = proof.solved.wins;
    return json;
}

}  // namespace Solver
