#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/match/MatchScore.h"

namespace Project {

// The player's best result on each board, kept in the save file beside the settings: one key
// per board, "best." and the board's name, holding "shots,milliseconds" (the list form of
// CommonData). A win on a board counts whether it came in the stage loop, the board select or
// the daily board; the daily board keeps one key, "best.daily", "yyyymmdd,shots,milliseconds",
// for the latest date played. Saves without these keys read as no best anywhere.
class BestRecords {
public:
    BestRecords() = delete;

    static constexpr const char* KEY_PREFIX = "best.";
    static constexpr const char* DAILY_KEY = "best.daily";

    static std::optional<MatchScore> Best(std::string_view boardName);
    // Keeps `score` when it beats the stored best (or there is none); true when it did. The
    // store is not saved here.
    static bool Offer(std::string_view boardName, const MatchScore& score);

    // The best on the daily board of `date` (yyyymmdd); none for another date's.
    static std::optional<MatchScore> DailyBest(int date);
    static bool OfferDaily(int date, const MatchScore& score);
};

}  // namespace Project
