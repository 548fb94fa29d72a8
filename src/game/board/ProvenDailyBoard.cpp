/*
 * Turns the proof's JSON text into a daily board and words the line that shares a result. Parse
 * checks the overall shape, then the win flag, date, par and rows, stopping at the first failure
 * with its reason in `error`.
 */
#include "game/board/ProvenDailyBoard.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/match/MatchScore.h"

namespace Project {

std::optional<ProvenDailyBoard> ProvenDailyBoard::Parse(const std::string& text,
                                                        std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which fails the object check
    // below.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    // Each contains() must precede its [], since indexing a const object by a missing key is
    // undefined.
    if (!json.is_object() || !json.contains("date") || !json["date"].is_string() ||
        !json.contains("board") || !json["board"].is_object() || !json.contains("par") ||
        !json["par"].is_number_integer()) {
        error = "it is not a daily board ({\"date\", \"board\", \"par\", ...})";
        return std::nullopt;
    }
    // A missing flag counts as not won.
    if (!json.value("wins", false)) {
        error = "the solver did not win it";
        return std::nullopt;
    }
    ProvenDailyBoard daily;
    const std::optional<DailyDate> date = DailyDate::Parse(json["date"].get<std::string>());
    if (!date) {
        error = "its date is not YYYY-MM-DD";
        return std::nullopt;
    }
    daily.date = *date;
    daily.par = json["par"].get<int>();
    if (daily.par <= 0) {
        error = "its par is not a number of shots";
        return std::nullopt;
    }
    const nlohmann::ordered_json& board = json["board"];
    std::vector<std::string> rows;
    if (board.contains("rows") && board["rows"].is_array()) {
        for (const auto& row : board["rows"]) {
            if (!row.is_string()) {
                // One non-string row drops those already gathered, so FromRows gets an empty list,
                // not a partial board.
                rows.clear();
                break;
            }
            rows.push_back(row.get<std::string>());
        }
    }
    // Named from the date, as in Daily_2027-01-04; the JSON's own board name is ignored.
    daily.board = GeneratedBoard::FromRows("Daily_" + daily.date.Text(), rows);
    if (daily.board == nullptr) {
        error = "its board is not rows of cells";
        return std::nullopt;
    }
    return daily;
}

std::string ProvenDailyBoard::ShareText(const DailyDate& date, int shots, int par, int stars) {
    // Zero stays plural: "0 shots".
    return fmt::format("Glassfall daily {}: {} shot{}, par {} {}", date.Text(), shots,
                       shots == 1 ? "" : "s", par, StarsText(stars));
}

}  // namespace Project
