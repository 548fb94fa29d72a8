/*
 * Keeps best results as short integer lists in the player's preferences, read and written through
 * CommonData. Both offer methods first read the stored best through their matching getter, then
 * write only if there is none or the new score beats it. Times are held as whole milliseconds and
 * turned back into seconds on reading.
 */
#include "game/app/BestRecords.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/app/CommonData.h"

namespace Project {

namespace {

std::string KeyOf(std::string_view boardName) {
    return std::string(BestRecords::KEY_PREFIX) + std::string(boardName);
}

int Milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    // The limit is checked before the cast because converting an out-of-range double to int is
    // undefined; 12.3456 seconds gives 12346, and a negative time gives 0.
    return ms >= static_cast<double>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(std::max(0.0, ms));
}

// A stored best that makes no sense (a hand-edited file) counts as none, so a real win replaces it.
std::optional<MatchScore> ScoreOf(int shots, int milliseconds) {
    if (shots <= 0 || milliseconds < 0) {
        return std::nullopt;
    }
    return MatchScore{shots, milliseconds / 1000.0};
}

}  // namespace

std::optional<MatchScore> BestRecords::Best(std::string_view boardName) {
    const std::vector<int> stored = CommonData::GetPlayerPrefsCsv(KeyOf(boardName), {});
    // A missing or unparsable key arrives here as the empty default list, so it also reads as no
    // best.
    if (stored.size() != 2) {
        return std::nullopt;
    }
    return ScoreOf(stored[0], stored[1]);
}

bool BestRecords::Offer(std::string_view boardName, const MatchScore& score) {
    const std::optional<MatchScore> best = Best(boardName);
    if (best && !score.IsBetterThan(*best)) {
        return false;
    }
    CommonData::SetPlayerPrefsCsv(KeyOf(boardName), {score.shots, Milliseconds(score.seconds)});
    return true;
}

std::optional<MatchScore> BestRecords::DailyBest(int date) {
    const std::vector<int> stored = CommonData::GetPlayerPrefsCsv(DAILY_KEY, {});
    // Another date's entry reads as none, so OfferDaily overwrites it however good it was.
    if (stored.size() != 3 || stored[0] != date) {
        return std::nullopt;
    }
    return ScoreOf(stored[1], stored[2]);
}

bool BestRecords::OfferDaily(int date, const MatchScore& score) {
    const std::optional<MatchScore> best = DailyBest(date);
    if (best && !score.IsBetterThan(*best)) {
        return false;
    }
    CommonData::SetPlayerPrefsCsv(DAILY_KEY, {date, score.shots, Milliseconds(score.seconds)});
    return true;
}

}  // namespace Project
