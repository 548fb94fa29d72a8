// Matches played at long frames (a slow phone, a hitch; the engine caps a step at 1/3 s) end
// like the same inputs at 1/60 s: the enemies get where they are going, at the same pace, and the
// same script wins or loses the same way.

#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/HeadlessRunner.h"
#include "main/ProgramRun.h"

using namespace Glassfall;

namespace {

constexpr double FRAME_STEPS[] = {1.0 / 60.0, 0.1, 0.2, 1.0 / 3.0};
// Enemies walking unhindered reach a goal of either stage in about 7 s at every step. A match
// still running after this long has enemies that no longer get anywhere.
constexpr double MATCH_SECONDS_LIMIT = 30.0;
// Start-up, the first stage and its result view ahead of the match that counts.
constexpr double LEAD_IN_SECONDS_LIMIT = 40.0;

constexpr const char* START_PLAY =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap 360 900\n"
    "wait-event state state=Playing\n";
// Cuts the four legs of stage 1 while its enemies are still up in the start area.
constexpr const char* CUT_THE_LEGS =
    "tap-tile 9 4\n"
    "wait-seconds 0.4\n"
    "tap-tile 10 4\n"
    "wait-seconds 0.4\n"
    "tap-tile 13 4\n"
    "wait-seconds 0.4\n"
    "tap-tile 14 4\n";
constexpr const char* TO_THE_NEXT_STAGE =
    "wait-event result\n"
    "wait-seconds 2.5\n"
    "tap 360 900\n";

struct ScriptCase {
    std::string name;
    std::string script;
    // Win or lose, as at 1/60 s, for the scripts whose end the inputs decide; none for random
    // shooting, whose shots land elsewhere when the walk's timings differ.
    std::optional<std::string> outcome;
    // The match of the run whose end counts, from 1.
    int match = 1;
};

std::vector<ScriptCase> DecidedScripts() {
    return {
        {"CutTheLegsOfStageOne", std::string(START_PLAY) + CUT_THE_LEGS + "wait-event result\n",
         "win"},
        {"NeverShootOnStageOne", std::string(START_PLAY) + "wait-event result\n", "lose"},
        // Ten enemies from two start cells.
        {"NeverShootOnStageTwo",
         std::string(START_PLAY) + CUT_THE_LEGS + TO_THE_NEXT_STAGE + START_PLAY +
             "wait-event result\n",
         "lose", 2},
        // Two shots that leave every enemy a way; at 0.2 s frames this match used to run on
        // without a result, its enemies clumped and circling.
        {"TwoShotsOnTheWay",
         std::string(START_PLAY) + "wait-seconds 2.8\n"
                                   "tap-tile 9 6\n"
                                   "wait-seconds 1.2\n"
                                   "tap-tile 17 17\n"
                                   "wait-event result\n",
         "lose"},
    };
}

// Shots at random cells (some off the floor, some refused), at random moments of the walk.
ScriptCase RandomShots(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> shots(2, 8);
    std::uniform_int_distribution<int> column(0, 17);
    std::uniform_int_distribution<int> row(0, 19);
    std::uniform_real_distribution<double> pause(0.35, 1.5);
    std::string script = START_PLAY;
    for (int shot = shots(random); shot > 0; --shot) {
        script += fmt::format("wait-seconds {:.2f}\ntap-tile {} {}\n", pause(random),
                              column(random), row(random));
    }
    script += "wait-event result\n";
    return {fmt::format("RandomShots{}", seed), script, std::nullopt};
}

struct MatchEnd {
    int status = -1;
    // The result of the match that counts, and how long it was played.
    std::optional<std::string> outcome;
    double playedSeconds = 0.0;
};

// The real program, a fresh process for each run as the app keeps its settings process-wide.
MatchEnd Play(const std::string& script, double dt, int match) {
    const Testing::TempDir temp;
    const auto path = temp.Path() / "script.txt";
    std::ofstream(path) << script;
    const auto frames =
        static_cast<long long>(std::ceil((LEAD_IN_SECONDS_LIMIT + MATCH_SECONDS_LIMIT) / dt));
    const Testing::ProgramOutput run = Testing::RunProgram(
        fmt::format("--headless --trace --dt {:.17g} --frames {} --data-dir {} --script {}", dt,
                    frames, (temp.Path() / "data").string(), path.string()),
        temp.Path().string());
    MatchEnd end;
    end.status = run.status;

    std::istringstream lines(run.out);
    std::string line;
    int matches = 0;
    double playingSince = 0.0;
    while (std::getline(lines, line)) {
        const auto event = nlohmann::ordered_json::parse(line);
        if (event["event"] == "state" && event["state"] == "Playing" && ++matches == match) {
            playingSince = event["time"].get<double>();
        } else if (event["event"] == "result" && matches == match && !end.outcome) {
            end.outcome = event["outcome"].get<std::string>();
            end.playedSeconds = event["time"].get<double>() - playingSince;
        }
    }
    return end;
}

std::string StepName(double dt) {
    return fmt::format("{:.4f} s", dt);
}

}  // namespace

TEST(LongFrameMatchTest, ScriptsThatDecideTheMatchDecideItAlikeAtEveryFrameLength) {
    for (const ScriptCase& c : DecidedScripts()) {
        SCOPED_TRACE(c.name);
        for (const double dt : FRAME_STEPS) {
            SCOPED_TRACE(StepName(dt));
            const MatchEnd end = Play(c.script, dt, c.match);
            EXPECT_EQ(end.status, EXIT_OK);
            EXPECT_EQ(end.outcome, c.outcome);
            EXPECT_LT(end.playedSeconds, MATCH_SECONDS_LIMIT);
        }
    }
}

TEST(LongFrameMatchTest, RandomShootingEndsInAResultAtEveryFrameLength) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const ScriptCase c = RandomShots(seed);
        SCOPED_TRACE(c.name);
        for (const double dt : FRAME_STEPS) {
            SCOPED_TRACE(StepName(dt));
            // The run itself may last to its frame limit: a match decided before the script's
            // last shot leaves its final wait for a result unanswered.
            const MatchEnd end = Play(c.script, dt, c.match);
            EXPECT_TRUE(end.outcome.has_value()) << "no result";
            EXPECT_LT(end.playedSeconds, MATCH_SECONDS_LIMIT);
        }
    }
}

TEST(LongFrameMatchTest, ThePaceOfAMatchIsTheSameAtEveryFrameStep) {
    // How far the time to a loss with no shot may stray from the one at 1/60 s, by step.
    const struct {
        double dt;
        double tolerance;
    } steps[] = {{1.0 / 30.0, 0.02}, {0.1, 0.03}, {0.2, 0.05}, {1.0 / 3.0, 0.10}};
    const std::string neverShootTwo = std::string(START_PLAY) + CUT_THE_LEGS + TO_THE_NEXT_STAGE +
                                      START_PLAY + "wait-event result\n";
    const struct {
        const char* name;
        std::string script;
        int match;
    } walks[] = {
        {"stage 1", std::string(START_PLAY) + "wait-event result\n", 1},
        {"stage 2", neverShootTwo, 2},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        const MatchEnd reference = Play(walk.script, 1.0 / 60.0, walk.match);
        ASSERT_EQ(reference.outcome, "lose");
        for (const auto& step : steps) {
            SCOPED_TRACE(StepName(step.dt));
            const MatchEnd end = Play(walk.script, step.dt, walk.match);
            EXPECT_EQ(end.outcome, "lose");
            EXPECT_NEAR(end.playedSeconds, reference.playedSeconds,
                        reference.playedSeconds * step.tolerance);
        }
    }
}

TEST(LongFrameMatchTest, APlanWithTapsExactlyACoolTimeApartWinsAtEveryFrameStep) {
    // The stage-1 hint plan as the solver makes it at 1/60 s: one shot every 0.3 s.
    const std::string plan = std::string(START_PLAY) +
                             "tap-tile 9 3\n"
                             "wait-seconds 0.3\n"
                             "tap-tile 10 3\n"
                             "wait-seconds 0.3\n"
                             "tap-tile 13 3\n"
                             "wait-seconds 0.3\n"
                             "tap-tile 14 3\n"
                             "wait-event result\n";
    for (const double dt : {1.0 / 60.0, 1.0 / 30.0, 0.1, 0.2, 1.0 / 3.0}) {
        SCOPED_TRACE(StepName(dt));
        EXPECT_EQ(Play(plan, dt, 1).outcome, "win");
    }
}
