/*
 * Records runs of the real program, plays the files back in fresh processes and compares the two
 * traces line by line. The inputs come from a seeded random script or from autoplay, and the
 * replay command names neither, so whatever the run depended on has to come out of the file.
 * Periodic state hashes are part of the trace, which lets a plain text comparison notice a drift
 * in the game state too. Other tests check when those hashes appear, that altered files are
 * refused before anything runs, and that autoplay wins the first ten stages.
 */
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ProgramRun.h"
#include "main/ReplayFile.h"

using Testing::ProgramOutput;
using Testing::RunProgram;

namespace {

// Where the pause menu's Resume shows on a screen: 640 units down the 1080x1920 area that is
// fitted inside it.
int ResumePointY(int width, int height) {
    // The smaller ratio makes the whole area fit, and half of the height left over lies above it.
    // A 1080x2400 screen gives scale 1, 240 units above and so 880; 720x1280 has nothing left over
    // and gives 426 after the cut to int.
    const float scale =
        std::min(static_cast<float>(width) / 1080.0f, static_cast<float>(height) / 1920.0f);
    return static_cast<int>((static_cast<float>(height) - 1920.0f * scale) * 0.5f + 640.0f * scale);
}

// A random match: the home tap, a few shots at cells while the match surely runs, then taps
// anywhere (the board, the UI, the water, the result view), pauses, waits and a second finger,
// all from `seed`.
std::string RandomScript(unsigned seed, int width, int height) {
    // The text for a seed may differ between toolchains, because the distribution's mapping and
    // the order in which format's arguments are evaluated are not fixed by the standard. That does
    // no harm here: the script is written once, and the replay works from the recorded file.
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The tap has to wait for the fade's end as well as for the Home state, and the shots below
    // have to wait for Playing.
    std::string script = fmt::format(
        "wait-event state state=Home\n"
        "wait-event fade direction=hide phase=end\n"
        "tap {} {}\n"
        "wait-event state state=Playing\n",
        width / 2, height * 7 / 10);
    for (int shot = 0; shot < 5; ++shot) {
        // The digit goes behind "0.", so the waits are 0.1 to 0.5 seconds.
        script += fmt::format("tap-tile {} {}\nwait-seconds 0.{}\n", pick(4, 19), pick(2, 20),
                              pick(1, 5));
    }
    for (int line = 0; line < 60; ++line) {
        // Of the ten equally likely values, 0, 1 and 2 choose the special lines and the other
        // seven fall to the default, so about 70% of the lines are plain taps.
        switch (pick(0, 9)) {
            case 0:
                // A match comes back under the pause menu: a tap where its Resume stands (in the
                // 9:16 area fitted to the screen) goes on; elsewhere it is one more random tap.
                script += fmt::format("pause\nwait-frames 3\nresume\ntap {} {}\n", width / 2,
                                      ResumePointY(width, height));
                break;
            case 1:
                // The trailing 1 is the finger. Down, move and up stay together in one piece, so
                // this finger is lifted again before the next random line.
                script += fmt::format("down {} {} 1\nmove {} {} 1\nup {} {} 1\n", pick(0, width),
                                      pick(0, height), pick(0, width), pick(0, height),
                                      pick(0, width), pick(0, height));
                break;
            case 2:
                script += fmt::format("wait-frames {}\n", pick(1, 20));
                break;
            default:
                // Both ends of the range can be drawn, so a tap may also land exactly on the far
                // edge, at x = width or y = height.
                script += fmt::format("tap {} {}\nwait-seconds 0.{}\n", pick(0, width),
                                      pick(0, height), pick(1, 7));
                break;
        }
    }
    return script;
}

// The first line where two traces part, or none.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // Returns an empty string for equal traces, so callers compare with "" and a failure prints
    // the line number and both versions of the line.
    std::istringstream left(a);
    std::istringstream right(b);
    std::string l;
    std::string r;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight) {
            return "";
        }
        if (!moreLeft || !moreRight || l != r) {
            return fmt::format("line {}:\n  {}\n  {}", line, moreLeft ? l : "(end)",
                               moreRight ? r : "(end)");
        }
    }
}

int CountEvents(const ProgramOutput& run, const std::string& name) {
    int count = 0;
    for (const auto& event : run.Events()) {
        count += event["event"] == name ? 1 : 0;
    }
    return count;
}

std::string ReadText(const std::filesystem::path& path) {
    // Binary on both the read and the write, so the bytes under the checksum are not changed by
    // newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ReplayRunTest, ARecordedRandomMatchReplaysWithTheSameTraceAndHashes) {
    // The steps run from 0.0123 to 0.3 seconds and one screen has odd sides, so the match is
    // replayed under several timings and roundings. The step is kept as text and goes onto the
    // command line digit for digit.
    const struct {
        unsigned seed;
        const char* dt;
        int width;
        int height;
        const char* save;  // a stage to start from, or none
    } cases[] = {
        {1, "0.016666666666666666", 720, 1280, nullptr},
        {2, "0.05", 540, 960, "stageId=2"},
        {3, "0.0123", 601, 1007, "stageId=7"},
        {4, "0.3", 720, 1280, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        Testing::TempDir temp;
        const auto data = temp.Path() / "data";
        std::filesystem::create_directories(data);
        if (c.save != nullptr) {
            Testing::RunOptions savetool;
            // The save tool is expected in the same folder as the game binary. It writes the
            // starting stage into the data folder before the recording, and the replay is not told
            // of that folder.
            savetool.program =
                (std::filesystem::path(GLASSFALL_BINARY).parent_path() / "glassfall_savetool")
                    .string();
            ASSERT_EQ(
                RunProgram(data.string() + " " + c.save, temp.Path().string(), savetool).status, 0);
        }
        WriteText(temp.Path() / "match.script", RandomScript(c.seed, c.width, c.height));
        const auto record = temp.Path() / "match.replay";
        const ProgramOutput recorded = RunProgram(
            fmt::format("--headless --trace --frames 1500 --seed {} --dt {} --screen {}x{} "
                        "--data-dir {} --script {} --record {}",
                        c.seed * 7, c.dt, c.width, c.height, data.string(),
                        (temp.Path() / "match.script").string(), record.string()),
            temp.Path().string());
        ASSERT_TRUE(std::filesystem::exists(record)) << recorded.err;
        // The replay needs nothing but the file: another folder, no script, no options.
        const ProgramOutput replayed = RunProgram(
            fmt::format("--headless --trace --replay {}", record.string()), temp.Path().string());
        // Compared with the recorded status and not with 0, because a recording that was cut off
        // must end the same way when replayed.
        EXPECT_EQ(replayed.status, recorded.status) << replayed.err;
        // Done, or cut off at --frames by the slower step.
        EXPECT_TRUE(recorded.status == 0 || recorded.status == 3) << recorded.err;
        // Two traces with nothing in them would also be equal, so the recording must hold at least
        // one shot and two hashes before the comparison means much.
        EXPECT_GE(CountEvents(recorded, "shot"), 1);
        EXPECT_GE(CountEvents(recorded, "state-hash"), 2);
        EXPECT_EQ(FirstDifference(recorded.out, replayed.out), "");
    }
}

TEST(ReplayRunTest, AnAutoplayedRunReplaysWithoutTheSolver) {
    Testing::TempDir temp;
    const auto record = temp.Path() / "auto.replay";
    // The recording is steered by --autoplay while the replay command leaves it out, so the moves
    // must come from the file.
    const ProgramOutput recorded =
        RunProgram(fmt::format("--headless --trace --autoplay --frames 700 --seed 9 --data-dir {} "
                               "--record {}",
                               (temp.Path() / "data").string(), record.string()),
                   temp.Path().string());
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // At least two results mean the recording goes on past the end of one match into another.
    EXPECT_GE(CountEvents(recorded, "result"), 2);
    const ProgramOutput replayed = RunProgram(
        fmt::format("--headless --trace --replay {}", record.string()), temp.Path().string());
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(FirstDifference(recorded.out, replayed.out), "");
}

TEST(ReplayRunTest, AStateHashComesEverySixtyFramesAndWithTheResult) {
    Testing::TempDir temp;
    const ProgramOutput run =
        RunProgram(fmt::format("--headless --trace --autoplay --frames 240 --seed 4 --data-dir {}",
                               (temp.Path() / "data").string()),
                   temp.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<long long> frames;
    long long resultFrame = -1;
    for (const auto& event : run.Events()) {
        if (event["event"] == "state-hash") {
            frames.push_back(event["frame"].get<long long>());
            // Sixteen characters are a 64-bit value in hexadecimal with its leading zeros kept.
            EXPECT_EQ(event["hash"].get<std::string>().size(), 16u);
        } else if (event["event"] == "result") {
            resultFrame = event["frame"].get<long long>();
        }
    }
    // Still -1 if no match ended within the 240 frames, and then the expected list below could not
    // be built.
    ASSERT_GT(resultFrame, 0);
    // The result's frame is not known beforehand, so it is added to the multiples of 60 and sorted
    // into place. The list must match exactly: a hash on any other frame, or a second result with
    // its own hash, fails the test.
    std::vector<long long> expected = {60, 120, 180, 240, resultFrame};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(frames, expected);
}

TEST(ReplayRunTest, AFileOfAnotherVersionOrADamagedOneIsRefusedBeforeAnythingRuns) {
    Testing::TempDir temp;
    const auto good = temp.Path() / "good.replay";
    const ProgramOutput recorded =
        RunProgram(fmt::format("--headless --trace --frames 90 --seed 2 --data-dir {} --record {}",
                               (temp.Path() / "data").string(), good.string()),
                   temp.Path().string());
    ASSERT_EQ(recorded.status, 0);
    // Every altered file below is made from this valid recording, so each differs from it in a
    // known way.
    const std::string text = ReadText(good);
    ASSERT_FALSE(text.empty());

    // Another version, with a checksum that matches its own contents.
    std::string otherVersion = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
    const std::string stamp = Glassfall::ReplayVersionStamp();
    otherVersion.replace(otherVersion.find(stamp), stamp.size(), "glassfall 0.0, replay format 0");
    // The sum is taken after the stamp was replaced, over everything ahead of the checksum line,
    // so the version is the only thing left to object to.
    otherVersion += fmt::format("{{\"checksum\":\"{:016x}\"}}\n", Glassfall::Fnv1a64(otherVersion));

    std::string damaged = text;
    const std::size_t frameAt = damaged.find("\"steps\":[[");
    ASSERT_NE(frameAt, std::string::npos);
    // The searched text is 10 characters long, so this is the first digit of the first step's
    // frame count. One digit is swapped for another, which keeps the JSON well formed and leaves
    // the checksum to notice the change.
    damaged[frameAt + 10] = damaged[frameAt + 10] == '9' ? '8' : '9';

    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"version", otherVersion, "another version (glassfall 0.0, replay format 0)"},
        {"damaged", damaged, "damaged"},
        {"truncated", text.substr(0, text.size() / 2), "truncated"},
        {"no-checksum", text.substr(0, text.rfind('\n', text.size() - 2) + 1), "truncated"},
        {"empty", "", "empty"},
        {"other", "hello\nworld\n", "not a replay file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = temp.Path() / (std::string(c.name) + ".replay");
        WriteText(path, c.bytes);
        const ProgramOutput run = RunProgram(
            fmt::format("--headless --trace --replay {}", path.string()), temp.Path().string());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << "something ran: " << run.out.substr(0, 200);
        EXPECT_NE(run.err.find("cannot replay"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // The good one still plays.
    const ProgramOutput replayed = RunProgram(
        fmt::format("--headless --trace --replay {}", good.string()), temp.Path().string());
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(FirstDifference(recorded.out, replayed.out), "");
}

// Each stage must be won at the first try, since a match played again would put its stage number
// into the list twice and shift all that follow.
TEST(ReplayRunTest, AutoplayWinsEveryStageFromOneToTen) {
    Testing::TempDir temp;
    const ProgramOutput run = RunProgram(
        fmt::format("--headless --trace --autoplay --frames 3000 --seed 21 --data-dir {}",
                    (temp.Path() / "data").string()),
        temp.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> stages;
    std::vector<std::string> outcomes;
    for (const auto& event : run.Events()) {
        // Any log line in the trace fails the test, even if all the matches are won.
        EXPECT_NE(event["event"], "log") << event.dump();
        if (event["event"] == "stage") {
            stages.push_back(event["stageId"].get<int>());
        } else if (event["event"] == "result") {
            outcomes.push_back(event["outcome"].get<std::string>());
        }
    }
    // Stops the test here when fewer than ten matches ended, because the loop below indexes the
    // first ten outcomes.
    ASSERT_GE(outcomes.size(), 10u);
    for (int stage = 1; stage <= 10; ++stage) {
        // Stage numbers begin at 1 and the lists at 0, so stage 1 is checked against entry 0 of
        // both.
        EXPECT_EQ(stages[static_cast<std::size_t>(stage - 1)], stage);
        EXPECT_EQ(outcomes[static_cast<std::size_t>(stage - 1)], "win") << "stage " << stage;
    }
}
