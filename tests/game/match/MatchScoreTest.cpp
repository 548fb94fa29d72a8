/*
 * Checks the star rating, the order of two scores and their texts by plain calls, with no app or
 * scene running.
 */
#include <optional>

#include <gtest/gtest.h>

#include "game/match/MatchScore.h"

using Project::MatchScore;

TEST(MatchScoreTest, StarsAreThreeAtParTwoWithinTwoOverAndOneForAnyOtherWin) {
    const struct {
        int shots;
        std::optional<int> par;
        int stars;
    } cases[] = {
        {3, 4, 3}, {4, 4, 3}, {5, 4, 2}, {6, 4, 2}, {7, 4, 1}, {30, 4, 1}, {4, std::nullopt, 1},
    };
    // With par 4, six shots still earn two stars and seven only one; without a par, four shots
    // earn one.
    for (const auto& c : cases) {
        EXPECT_EQ(MatchScore::Stars(c.shots, c.par), c.stars) << c.shots << " shots";
    }
    EXPECT_EQ(Project::StarsText(2), "\u2605\u2605\u2606");
}

TEST(MatchScoreTest, FewerShotsBeatAnyTimeAndEqualShotsTheShorterTimeToTheMillisecond) {
    const struct {
        MatchScore a;
        MatchScore b;
        bool aIsBetter;
    } cases[] = {
        {{4, 9.0}, {5, 1.0}, true},  {{5, 1.0}, {4, 9.0}, false},      {{4, 1.0}, {4, 1.2}, true},
        {{4, 1.2}, {4, 1.0}, false}, {{4, 0.9166}, {4, 0.917}, false},  // the same, once saved
    };
    // 0.9166 s rounds to 917 ms, equal to 0.917 s, so neither is better; cutting it to 916 would
    // break the tie.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsBetterThan(c.b), c.aIsBetter) << c.a.shots << " " << c.a.seconds;
    }
    EXPECT_EQ(Project::ScoreText({5, 3.24}, 4), "5 shots  3.2 s  par 4");
    EXPECT_EQ(Project::ScoreText({1, 0.0}, std::nullopt), "1 shot  0.0 s");
}
