/*
 * Plays the board of one fixed date through the real program and checks the events in its trace.
 * The daily command first prints a winning plan for the date as JSON, and the test turns that plan
 * into taps, so it holds no cell positions of its own. The same script then runs twice on one data
 * folder, and only the first run may report a new best. A shorter test covers date arguments that
 * the program refuses.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"

using Testing::ProgramOutput;
using Testing::RunProgram;

namespace {

// Keeps the order of the trace, so the fixed indexes used below, such as ready[0] and ready[1],
// mean the first and second event of that name.
std::vector<nlohmann::ordered_json> Named(const ProgramOutput& output, const std::string& name) {
    std::vector<nlohmann::ordered_json> found;
    for (const auto& event : output.Events()) {
        if (event["event"] == name) {
            found.push_back(event);
        }
    }
    return found;
}

}  // namespace

TEST(DailyRunTest, TheDailyBoardIsProvenInAChildPlayedScoredSharedAndItsBestKept) {
    Testing::TempDir temp;
    const auto data = temp.Path() / "data";
    // The proof of the date, printed by the program itself.
    const ProgramOutput proof = RunProgram("daily --date 2027-01-05", temp.Path().string());
    ASSERT_EQ(proof.status, 0) << proof.err;
    const auto json = nlohmann::ordered_json::parse(proof.out);
    EXPECT_EQ(json["date"], "2027-01-05");
    EXPECT_EQ(json["wins"], true);
    // Par is the length of the plan, so playing the plan shot for shot must score exactly par.
    EXPECT_EQ(json["par"], json["plan"].size());
    // The plan as taps, 0.35 s apart (the gun's cool time is 0.3 s).
    std::string shots;
    // Each shot becomes a tap and a wait, the last one too. The result may therefore be out before
    // the script asks for it, and the script uses wait-seen at that point.
    for (const auto& shot : json["plan"]) {
        shots += fmt::format("tap-tile {} {}\nwait-seconds 0.35\n", shot["tile"][0].get<int>(),
                             shot["tile"][1].get<int>());
    }
    const std::string script =
        "wait-event state state=Home\n"
        "wait-event fade direction=hide phase=end\n"
        "wait-seen daily op=ready\n"
        "tap-button daily\n"
        "wait-event daily op=play\n"
        "wait-event fade direction=hide phase=end\n"
        "tap-button start\n"
        "wait-event state state=Playing\n"
        "wait-seconds 0.1\n" +
        shots +
        "wait-seen result\n"
        "wait-seconds 3\n"
        "tap-button share\n"
        "wait-event share\n"
        "tap-button continue\n"
        "wait-event state state=Home\n";
    std::ofstream(temp.Path() / "daily.script") << script;
    const std::string arguments = fmt::format(
        "--headless --trace --frames 3000 --daily-date 2027-01-05 --data-dir {} "
        "--script {}",
        data.string(), (temp.Path() / "daily.script").string());
    const int par = json["par"].get<int>();
    // The order of the two runs matters: the first stores its best in the shared data folder, and
    // the second repeats the same number of shots, which equals that best without beating it.
    for (const bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun);
        const ProgramOutput run = RunProgram(arguments, temp.Path().string());
        ASSERT_EQ(run.status, 0) << run.err;
        const auto ready = Named(run, "daily");
        ASSERT_GE(ready.size(), 2u);
        EXPECT_EQ(ready[0]["op"], "ready");
        EXPECT_EQ(ready[0]["par"], par);
        EXPECT_EQ(ready[1]["op"], "play");
        const auto stages = Named(run, "stage");
        // The second load is the daily board and the third the return home; more may follow
        // without failing the test.
        ASSERT_GE(stages.size(), 3u);
        EXPECT_EQ(stages[1]["pattern"], "Daily_2027-01-05");
        // Back home afterwards, in the stage loop where it was.
        EXPECT_EQ(stages[2]["pattern"], "Pattern_17x17_Easy3");
        const auto pars = Named(run, "par");
        ASSERT_EQ(pars.size(), 1u);
        EXPECT_EQ(pars[0]["shots"], par);
        EXPECT_EQ(pars[0]["stars"], 3);
        EXPECT_EQ(pars[0]["best"], firstRun);
        const auto shares = Named(run, "share");
        ASSERT_EQ(shares.size(), 1u);
        // Both numbers in the text are par because the plan was played as printed, and three stars
        // go with that score.
        EXPECT_EQ(shares[0]["text"],
                  fmt::format("Glassfall daily 2027-01-05: {} shots, par {} \u2605\u2605\u2605",
                              par, par));
    }
}

TEST(DailyRunTest, ADateThatIsNotOneIsRefused) {
    Testing::TempDir temp;
    // One date has the right form but names a day that February lacks; the other has the wrong
    // form. Between them they cover the subcommand and the option, and both must exit with status
    // 2 and name the expected format.
    for (const char* arguments : {"daily --date 2027-02-30", "--headless --daily-date 27-1-4"}) {
        const ProgramOutput run = RunProgram(arguments, temp.Path().string());
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("YYYY-MM-DD"), std::string::npos) << run.err;
    }
}
