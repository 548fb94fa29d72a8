/*
 * Tests the text form of a replay record and the hash of the scene state. A sample record full of
 * awkward values must come back from Serialize and Parse exactly equal. Its text is then changed
 * byte by byte, or rebuilt with bad contents under a fitting checksum, and Parse must refuse it
 * with a reason instead of throwing. The last test moves a child object's transform by the
 * smallest float step and expects the hash to change, and to return once the old values are back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "main/ReplayFile.h"
#include "main/StateHash.h"

using Glassfall::ReplayRecord;

namespace {

ReplayRecord SampleRecord() {
    ReplayRecord record;
    record.version = Glassfall::ReplayVersionStamp();
    record.seed = 18446744073709551615ULL;  // the largest seed survives the text
    record.dt = 1.0 / 60.0;
    record.screen = {601, 1007};
    record.stageId = 7;
    record.isSoundOn = false;
    record.isVibrationOn = true;
    // The explicit length keeps the leading zero byte, where a plain C string would end. Bytes 0,
    // 1 and 255 must all survive being written as text.
    record.dataFiles["BaseSystemPlayerPrefs.dat"] = std::string("\0\x01\xff binary\n", 10);
    ReplayRecord::Event down;
    down.frame = 3;
    down.input.kind = Engine::InputEvent::Kind::TouchDown;
    down.input.id = 2;
    // One float step above 248.17f: printing too few digits would merge it with its neighbour, and
    // the exact comparison after parsing would fail.
    down.input.position = {std::nextafter(248.17f, 1000.0f), 0.1f};
    ReplayRecord::Event pause;
    // Shares frame 3 with the touch, so the order of events within one frame has to be kept as
    // well.
    pause.frame = 3;
    pause.isPause = true;
    pause.paused = true;
    ReplayRecord::Event up = down;
    up.frame = 9;
    up.input.kind = Engine::InputEvent::Kind::MouseUp;
    record.events = {down, pause, up};
    // The last 0.1 follows a different step, so it has to open a new run instead of joining the
    // first: 3 of 0.1, 1 of 1/3, 1 of 0.1.
    for (const double step : {0.1, 0.1, 0.1, 1.0 / 3.0, 0.1}) {
        record.AddStep(step);
    }
    record.exitStatus = 3;
    return record;
}

}  // namespace

TEST(ReplayFileTest, ARecordReadsBackBitForBit) {
    const ReplayRecord record = SampleRecord();
    std::string error;
    const auto read = ReplayRecord::Parse(record.Serialize(), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->seed, record.seed);
    EXPECT_EQ(read->dt, record.dt);
    EXPECT_EQ(read->screen, record.screen);
    EXPECT_EQ(read->stageId, 7);
    EXPECT_EQ(read->isSoundOn, false);
    EXPECT_EQ(read->dataFiles, record.dataFiles);
    ASSERT_EQ(read->events.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->events[i].frame, record.events[i].frame);
        EXPECT_EQ(read->events[i].isPause, record.events[i].isPause);
        EXPECT_EQ(read->events[i].paused, record.events[i].paused);
        EXPECT_EQ(read->events[i].input.kind, record.events[i].input.kind);
        EXPECT_EQ(read->events[i].input.id, record.events[i].input.id);
        // Exact bits, not near.
        EXPECT_EQ(read->events[i].input.position.x, record.events[i].input.position.x);
        EXPECT_EQ(read->events[i].input.position.y, record.events[i].input.position.y);
    }
    EXPECT_EQ(read->exitStatus, 3);
    // Five turns in three runs of equal steps.
    EXPECT_EQ(read->FrameCount(), 5);
    ASSERT_EQ(read->steps.size(), 3u);
    // Frames count from 1. Frames 1 to 3 fall in the first run, 4 in the second and 5 in the
    // third; 0 and 6 lie outside and have no step.
    EXPECT_EQ(read->StepOf(1), 0.1);
    EXPECT_EQ(read->StepOf(3), 0.1);
    EXPECT_EQ(read->StepOf(4), 1.0 / 3.0);
    EXPECT_EQ(read->StepOf(5), 0.1);
    EXPECT_FALSE(read->StepOf(6).has_value());
    EXPECT_FALSE(read->StepOf(0).has_value());
}

TEST(ReplayFileTest, EveryChangedByteIsCaught) {
    const std::string text = SampleRecord().Serialize();
    // Starting the search at size - 2 passes over the final newline, so it finds the one before
    // the last line; one further is where the checksum line begins. In "a\nb\n" that is rfind from
    // 2, found at 1, giving 2.
    const std::size_t checksumLine = text.rfind('\n', text.size() - 2) + 1;
    // Each byte of the body changed in turn: none of them parses.
    for (std::size_t i = 0; i < checksumLine; ++i) {
        std::string changed = text;
        // Flipping one bit makes the byte differ whatever it was. A newline, 0x0a, becomes 0x0e
        // and so joins two lines.
        changed[i] = static_cast<char>(changed[i] ^ 0x04);
        std::string error;
        EXPECT_FALSE(ReplayRecord::Parse(changed, error).has_value()) << "byte " << i;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayFileTest, WellFormedButWrongContentsAreDamaged) {
    // A checksum that fits does not make a bad record good.
    const struct {
        // In turn: a frame before the first one, an input kind that doesn't exist, and a pause
        // given as text where a boolean belongs.
        const char* body;
        const char* reason;
    } cases[] = {
        {"{\"frame\":0,\"input\":{\"kind\":\"TouchDown\",\"id\":0,\"x\":1,\"y\":1}}\n", "damaged"},
        {"{\"frame\":2,\"input\":{\"kind\":\"Wave\",\"id\":0,\"x\":1,\"y\":1}}\n", "damaged"},
        {"{\"frame\":2,\"pause\":\"yes\"}\n", "damaged"},
        {"", "damaged"},  // no steps line
    };
    // A saved file named to land outside the replay's own folder.
    {
        ReplayRecord escaping = SampleRecord();
        // Serialize still writes this name, under a checksum that fits, so the refusal has to come
        // from Parse looking at the name itself.
        escaping.dataFiles = {{"../BaseSystemPlayerPrefs.dat", "x"}};
        std::string error;
        EXPECT_FALSE(ReplayRecord::Parse(escaping.Serialize(), error).has_value());
        EXPECT_NE(error.find("not a plain file name"), std::string::npos) << error;
    }
    ReplayRecord record = SampleRecord();
    record.events.clear();
    const std::string text = record.Serialize();
    const std::string header = text.substr(0, text.find('\n') + 1);
    // Five steps of 0.1 make frame 2 a valid frame, which leaves the kind or the pause value as
    // the only thing wrong in those cases.
    const std::string steps = "{\"steps\":[[5,0.1]],\"exitStatus\":0}\n";
    for (const auto& c : cases) {
        std::string body = header + c.body + (std::string(c.body).empty() ? "" : steps);
        // The hash covers every byte before the checksum line, and is taken before that line is
        // appended.
        body += "{\"checksum\":\"" + fmt::format("{:016x}", Glassfall::Fnv1a64(body)) + "\"}\n";
        std::string error;
        EXPECT_FALSE(ReplayRecord::Parse(body, error).has_value()) << c.body;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ReplayFileTest, AHeaderWithFieldsOfTheWrongKindIsRefusedNotThrown) {
    // Found by the fuzz target: a number where the format's name or the version belongs.
    const struct {
        // None of these texts has a checksum line, yet the reasons speak of format and version:
        // those are judged first.
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"format\":66666,\"version\":\"x\"}\n{}\n", "not a replay file"},
        {"{\"format\":\"glassfall-replay\",\"version\":7}\n{}\n", "another version (unknown)"},
        {"[1,2]\n", "not a replay file"},
        {"\"glassfall-replay\"\n", "not a replay file"},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<ReplayRecord> record;
        EXPECT_NO_THROW(record = ReplayRecord::Parse(c.text, error)) << c.text;
        EXPECT_FALSE(record.has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

class StateHashTest : public Testing::RuntimeTest {};

TEST_F(StateHashTest, OneUlpOfOnePositionRotationOrScaleChangesTheHash) {
    Engine::SceneObject* parent = Make("parent");
    Engine::SceneObject* child = Make("child", parent);
    child->GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    const std::uint64_t before = Glassfall::HashSceneState(Rt());
    // Hashing again without a change must give the same value, or the comparisons below would
    // prove nothing.
    EXPECT_EQ(Glassfall::HashSceneState(Rt()), before);

    Engine::Transform& transform = child->GetTransform();
    transform.SetLocalPosition({1.0f, std::nextafter(2.0f, 3.0f), 3.0f});
    EXPECT_NE(Glassfall::HashSceneState(Rt()), before);
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Glassfall::HashSceneState(Rt()), before);

    glm::quat rotation = transform.LocalRotation();
    rotation.w = std::nextafter(rotation.w, 0.0f);
    transform.SetLocalRotation(rotation);
    EXPECT_NE(Glassfall::HashSceneState(Rt()), before);
    // The identity, with w first, is the rotation the child began with; the final equality with
    // the first hash depends on restoring it.
    transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    transform.SetLocalScale({1.0f, 1.0f, std::nextafter(1.0f, 2.0f)});
    EXPECT_NE(Glassfall::HashSceneState(Rt()), before);
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(Glassfall::HashSceneState(Rt()), before);

    // Where an object hangs counts too, not only its numbers.
    Make("sibling");
    const std::uint64_t withSibling = Glassfall::HashSceneState(Rt());
    EXPECT_NE(withSibling, before);
}
