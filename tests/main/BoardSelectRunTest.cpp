/*
 * Runs the built program headless on scripted taps and judges the board select by the JSON events
 * in its trace. Play writes the script to a file, starts the program and parses what it printed;
 * the tests then pick events by name and op and compare them in trace order. State passes from one
 * run to the next only through the data folder, so a test that plays twice on one folder sees what
 * the first run saved, and another test fills the folder with the save tool before it starts. The
 * exit status is asserted before events are read, since a failed run can leave a short trace.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Board 2 of the select (Easy4) with the solver's four shots: the two legs of row y 3.
const char* const PLAY_BOARD_TWO =
    "wait-event state state=Home\n"
    "wait-event fade direction=hide phase=end\n"
    "tap-button boards\n"
    "wait-event board op=select\n"
    "tap-button board 2\n"
    "wait-event board op=play\n"
    "wait-event fade direction=hide phase=end\n"
    "tap-button start\n"
    "wait-event state state=Playing\n"
    "wait-seconds 0.1\n"
    "tap-tile 9 3\nwait-seconds 0.35\ntap-tile 10 3\nwait-seconds 0.35\n"
    "tap-tile 13 3\nwait-seconds 0.35\ntap-tile 14 3\n"
    "wait-event result\n"
    "wait-seconds 3\n"
    "tap-button continue\n"
    "wait-event board op=select\n"
    "wait-frames 2\n";

// Keeps the program's raw output beside the parsed events, so that an unexpected status can be
// reported together with its error text.
struct SelectRun {
    ProgramOutput output;
    std::vector<nlohmann::ordered_json> events;

    // Returns copies in trace order, so an index into the result is the nth such event of the run.
    // An empty op matches every event of that name. An event without an op counts as having an
    // empty one through value(), while the const lookup of "event" needs that key to be present.
    std::vector<nlohmann::ordered_json> All(const std::string& name,
                                            const std::string& op = "") const {
        std::vector<nlohmann::ordered_json> found;
        for (const auto& event : events) {
            if (event["event"] == name && (op.empty() || event.value("op", "") == op)) {
                found.push_back(event);
            }
        }
        return found;
    }
};

// The options go at the end of the command line, as with "--lesson". The data folder is a
// parameter of its own, apart from the temp folder, so the caller decides whether a run starts
// fresh or goes on from an earlier save.
SelectRun Play(const Testing::TempDir& temp, const std::filesystem::path& data,
               const std::string& script, const std::string& options = "") {
    const auto path = temp.Path() / "select.script";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started on it. A second call with the same temp folder overwrites
    // the script.
    std::ofstream(path) << script;
    SelectRun run;
    run.output =
        RunProgram(fmt::format("--headless --trace --frames 3000 --data-dir {} --script {} {}",
                               data.string(), path.string(), options),
                   temp.Path().string());
    run.events = run.output.Events();
    return run;
}

// Binary mode keeps the bytes as they are on disk for an exact comparison. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values go to the tool unquoted, so the shell splits "stageId=4 isSoundOn=0" into two
// arguments. The ASSERT needs a void function and returns only from here, not from the calling
// test; a save that was never written stops the caller later, when it reads back as empty.
void WriteSave(const std::filesystem::path& data, const std::string& values) {
    std::filesystem::create_directories(data);
    ASSERT_EQ(
        std::system(fmt::format("{}/glassfall_savetool {} {} >/dev/null",
                                std::filesystem::path(GLASSFALL_BINARY).parent_path().string(),
                                data.string(), values)
                        .c_str()),
        0);
}

}  // namespace

TEST(BoardSelectRunTest, ABoardMatchScoresItsWinReturnsToTheSelectAndOpensTheNextBoard) {
    Testing::TempDir temp;
    const auto data = temp.Path() / "data";
    const SelectRun first = Play(temp, data, PLAY_BOARD_TWO);
    ASSERT_EQ(first.output.status, 0) << first.output.err;

    const auto selects = first.All("board", "select");
    // One select is opened from the home view and one follows the finished match. The script waits
    // for the second before it ends, so both are in the trace.
    ASSERT_EQ(selects.size(), 2u);
    // Before: the first two open, nothing won; after the win on board 2, board 3 opens too.
    const struct {
        int number;
        bool openBefore;
        bool openAfter;
        // nullptr becomes a JSON null here, so one field holds both "no best yet" and a score, and
        // the comparison below needs no special case.
        nlohmann::ordered_json bestAfter;
    } rows[] = {
        {1, true, true, nullptr},
        {2, true, true, 4},
        {3, false, true, nullptr},
        {4, false, false, nullptr},
    };
    for (const auto& row : rows) {
        // Boards are numbered from 1 but stored from 0: board 3 is read at index 2, in both the
        // earlier and the later select.
        const auto& before = selects[0]["boards"][static_cast<std::size_t>(row.number - 1)];
        const auto& after = selects[1]["boards"][static_cast<std::size_t>(row.number - 1)];
        EXPECT_EQ(before["open"], row.openBefore) << "board " << row.number;
        EXPECT_TRUE(before["best"].is_null());
        EXPECT_EQ(after["open"], row.openAfter) << "board " << row.number;
        EXPECT_EQ(after["best"], row.bestAfter) << "board " << row.number;
    }
    const auto plays = first.All("board", "play");
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays[0]["number"], 2);
    EXPECT_EQ(plays[0]["pattern"], "Pattern_17x17_Easy4");
    EXPECT_EQ(plays[0]["par"], 4);
    const auto pars = first.All("par");
    ASSERT_EQ(pars.size(), 1u);
    // The script's four taps count as four shots against a par of 4, which earns the three stars
    // checked below.
    EXPECT_EQ(pars[0]["shots"], 4);
    EXPECT_EQ(pars[0]["par"], 4);
    EXPECT_EQ(pars[0]["stars"], 3);
    EXPECT_EQ(pars[0]["best"], true);
    // A board match leaves the stage loop where it was: its one save is the new best's.
    const auto saves = first.All("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["stageId"], 1);

    // The best was saved: a new run's select shows it, and the same score again is no new best.
    const SelectRun second = Play(temp, data, PLAY_BOARD_TWO);
    ASSERT_EQ(second.output.status, 0) << second.output.err;
    const auto again = second.All("board", "select");
    ASSERT_FALSE(again.empty());
    // This select is shown before the second run fires a shot, so its 4 can only come from the
    // data folder. Index 1 is board 2, and index 2 is the board its win opened.
    EXPECT_EQ(again[0]["boards"][1]["best"], 4);
    EXPECT_EQ(again[0]["boards"][2]["open"], true);
    const auto secondPars = second.All("par");
    ASSERT_EQ(secondPars.size(), 1u);
    EXPECT_EQ(secondPars[0]["best"], false);
}

// The first-play lesson belongs to stage 1: a new player's first match on a board of the select
// plays without it.
TEST(BoardSelectRunTest, ABoardMatchOfANewPlayerPlaysWithoutTheFirstPlayLesson) {
    Testing::TempDir temp;
    // The data folder holds no save yet, which is what makes this a new player. The script is the
    // same as without the option and has no step that would answer a lesson.
    const SelectRun run = Play(temp, temp.Path() / "data", PLAY_BOARD_TWO, "--lesson");
    ASSERT_EQ(run.output.status, 0) << run.output.err;
    EXPECT_TRUE(run.All("lesson").empty());
    const auto pars = run.All("par");
    ASSERT_EQ(pars.size(), 1u);
    EXPECT_EQ(pars[0]["shots"], 4);
}

TEST(BoardSelectRunTest, OldAndNewSavesOpenInTheStageLoopAsBefore) {
    // A save of the stage loop alone, and one with bests beside it: both play their stage's
    // board, and the select reads the bests (a malformed one counts as none).
    const struct {
        const char* save;
        const char* pattern;
        nlohmann::ordered_json bestOfBoardTwo;
        // The two cases show what opens board 3: stageId=4 without a best on board 2 leaves it
        // shut, while a best on board 2 opens it even at stageId=3. In the second case "5,2000" is
        // read as a best of 5.
        bool boardThreeOpen;
    } cases[] = {
        {"stageId=4 isSoundOn=0", "Pattern_17x17_Easy4", nullptr, false},
        {"stageId=3 isSoundOn=0 best.Pattern_17x17_Easy4=5,2000 best.Pattern_17x17_Easy=x",
         "Pattern_17x17_Easy3", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        Testing::TempDir temp;
        const auto data = temp.Path() / "data";
        WriteSave(data, c.save);
        const std::string before = ReadBytes(data / "BaseSystemPlayerPrefs.dat");
        // A missing file also reads as empty, and two empty strings would pass the final
        // comparison without proving anything.
        ASSERT_FALSE(before.empty());
        // The script ends as soon as play begins, with no shot and no result, so no match outcome
        // can change the save.
        const SelectRun run = Play(temp, data,
                                   "wait-event state state=Home\n"
                                   "wait-event fade direction=hide phase=end\n"
                                   "tap-button boards\n"
                                   "wait-event board op=select\n"
                                   "tap-button back\n"
                                   "wait-frames 2\n"
                                   "tap-button start\n"
                                   "wait-event state state=Playing\n");
        ASSERT_EQ(run.output.status, 0) << run.output.err;
        const auto stages = run.All("stage");
        // Going into the select and back without choosing a board loads no further stage, so the
        // one loaded at the start is the only one.
        ASSERT_EQ(stages.size(), 1u);
        EXPECT_EQ(stages[0]["pattern"], c.pattern);
        const auto selects = run.All("board", "select");
        ASSERT_EQ(selects.size(), 1u);
        EXPECT_EQ(selects[0]["boards"][1]["best"], c.bestOfBoardTwo);
        // Board 1 is Pattern_17x17_Easy, whose entry in the second case is the malformed "x"; in
        // the first case it has no entry at all.
        EXPECT_TRUE(selects[0]["boards"][0]["best"].is_null());
        EXPECT_EQ(selects[0]["boards"][2]["open"], c.boardThreeOpen);
        // Opening the save and the select leaves the file as it was.
        EXPECT_EQ(ReadBytes(data / "BaseSystemPlayerPrefs.dat"), before);
    }
}

TEST(BoardSelectRunTest, ALostBoardMatchAlsoLeadsBackToTheSelectAndSavesNothing) {
    Testing::TempDir temp;
    const auto data = temp.Path() / "data";
    // No tile is tapped, so the enemies walk on until the match is lost. The wait names
    // outcome=lose, so a win would not satisfy it.
    const SelectRun run = Play(temp, data,
                               "wait-event state state=Home\n"
                               "wait-event fade direction=hide phase=end\n"
                               "tap-button boards\n"
                               "wait-event board op=select\n"
                               "tap-button board 1\n"
                               "wait-event board op=play\n"
                               "wait-event fade direction=hide phase=end\n"
                               "tap-button start\n"
                               "wait-event result outcome=lose\n"
                               "wait-seconds 3\n"
                               "tap-button continue\n"
                               "wait-event board op=select\n"
                               "wait-event fade direction=hide phase=end\n"
                               "tap-button back\n"
                               "wait-event stage\n");
    ASSERT_EQ(run.output.status, 0) << run.output.err;
    const auto selects = run.All("board", "select");
    ASSERT_EQ(selects.size(), 2u);
    EXPECT_TRUE(selects[1]["boards"][0]["best"].is_null());
    EXPECT_TRUE(run.All("par").empty());
    EXPECT_TRUE(run.All("save").empty());
    // Back leaves the select for the stage loop's own board.
    const auto stages = run.All("stage");
    // Index 1 is the load for the chosen board and index 3 the one after the tap on back. The run
    // ends on that last load, which is why the script finishes by waiting for a stage event.
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[1]["pattern"], "Pattern_17x17_Easy");
    EXPECT_EQ(stages[3]["pattern"], "Pattern_17x17_Easy3");
}
