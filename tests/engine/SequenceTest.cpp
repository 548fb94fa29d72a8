/*
 * Tests sequences, coroutines that a component starts and the runtime resumes after the Updates of
 * a frame. Starting one runs its body at once up to the first wait, and each Step() then resumes
 * those whose wait is over, in the order they were started. A sequence ends by finishing,
 * throwing, being stopped, or losing its owner or the owner's activation. Host and Guard write
 * into the fixture's journal, so the interleaving of sequence code, Update and cleanup can be read
 * off as a list of lines.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"

using namespace Engine;

namespace {

// A component whose sequences write into a journal, next to its Update.
class Host : public Component {
public:
    explicit Host(std::vector<std::string>* journal) : _journal(journal) {}
    void Note(const std::string& line) { _journal->push_back(line); }

protected:
    // Marks the start of each frame in the journal, which shows that sequences are resumed after
    // Update.
    void Update() override { Note("Update"); }

private:
    std::vector<std::string>* _journal;
};

// Notes its own destruction, to show that a stopped sequence's locals are cleaned up.
struct Guard {
    std::vector<std::string>* journal;
    // Runs when the coroutine's frame is destroyed, even if the body was suspended and never
    // reached its end.
    ~Guard() { journal->push_back("guard released"); }
};

}  // namespace

class SequenceTest : public Testing::RuntimeTest {
protected:
    // The journal member is already constructed when this body runs, so its address can be handed
    // to the component.
    SequenceTest() { host = Make("Host")->AddComponent<Host>(&journal); }

    std::vector<std::string> journal;
    Host* host = nullptr;
};

TEST_F(SequenceTest, RunsSynchronouslyToItsFirstWaitThenAfterUpdate) {
    Step();  // let Host start
    journal.clear();
    // The lambda captures nothing and takes the host as a parameter. Parameters are copied into
    // the coroutine's frame and survive suspension, while captures stay in the lambda object.
    auto co = [](Host* h) -> Sequence {
        h->Note("step 1");
        co_await NextFrame{};
        h->Note("step 2");
        co_await NextFrame{};
        h->Note("step 3");
    };
    SequenceHandle handle = host->StartSequence(co(host));
    // This line is written before StartSequence returns, with no frame in between.
    EXPECT_EQ(journal, std::vector<std::string>{"step 1"});
    EXPECT_TRUE(handle.IsRunning());
    Step();
    Step();
    // Each frame notes Update first and then resumes the sequence, so one NextFrame costs exactly
    // one Step().
    EXPECT_EQ(journal,
              (std::vector<std::string>{"step 1", "Update", "step 2", "Update", "step 3"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(handle.IsEnded());
}

TEST_F(SequenceTest, ScaledWaitsHoldAtTimeScaleZeroUnscaledOnesDoNot) {
    bool scaledDone = false;
    bool realDone = false;
    auto scaled = [](bool* done) -> Sequence {
        co_await Seconds{0.5};
        *done = true;
    };
    auto real = [](bool* done) -> Sequence {
        co_await RealSeconds{0.5};
        *done = true;
    };
    host->StartSequence(scaled(&scaledDone));
    host->StartSequence(real(&realDone));
    Rt().GetTime().SetTimeScale(0.0f);
    // 29 frames of 1/60 s are about 0.483 s, just short of the half second. The real-time wait
    // counts them although the time scale is zero.
    Step(29);
    EXPECT_FALSE(realDone);
    Step(1);  // 30 frames of 1/60 s
    EXPECT_TRUE(realDone);
    // However many frames pass at scale zero, they add nothing to the scaled wait. It needs the 30
    // frames at scale one that follow.
    Step(100);
    EXPECT_FALSE(scaledDone);
    Rt().GetTime().SetTimeScale(1.0f);
    Step(30);
    EXPECT_TRUE(scaledDone);
}

TEST_F(SequenceTest, ZeroSecondsStillWaitsOneFrame) {
    int steps = 0;
    auto co = [](int* n) -> Sequence {
        ++*n;
        // A wait of zero still suspends: the second increment must not happen inside StartSequence
        // but in the next frame's pass.
        co_await Seconds{0.0};
        ++*n;
    };
    host->StartSequence(co(&steps));
    EXPECT_EQ(steps, 1);
    Step();
    EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, AwaitingAChildRunsItAtOnceAndResumesInTheFrameItEnds) {
    auto child = [](Host* h) -> Sequence {
        h->Note("child begins");
        co_await NextFrame{};
        h->Note("child ends");
    };
    auto instant = [](Host* h) -> Sequence {
        h->Note("instant child");
        co_return;
    };
    // This one captures the two child lambdas by reference and uses them after being resumed. That
    // works because all three lambdas are locals of the test and outlive the Step() below.
    auto parent = [&](Host* h) -> Sequence {
        co_await child(h);
        h->Note("parent after child");
        co_await instant(h);  // ends at once: no frame passes
        h->Note("parent after instant");
    };
    host->StartSequence(parent(host));
    EXPECT_EQ(journal, std::vector<std::string>{"child begins"});
    Step();
    // All of this happens in a single frame: the child ends, its parent goes on in the same pass,
    // and the second child finishes without ever suspending.
    EXPECT_EQ(journal, (std::vector<std::string>{"child begins", "Update", "child ends",
                                                 "parent after child", "instant child",
                                                 "parent after instant"}));
}

TEST_F(SequenceTest, WaitingOnARunningHandle) {
    auto worker = [](Host* h) -> Sequence {
        // A tenth of a second is about six frames, so the ten steps below are ample.
        co_await Seconds{0.1};
        h->Note("worker done");
    };
    SequenceHandle work = host->StartSequence(worker(host));
    auto watcher = [](Host* h, SequenceHandle w) -> Sequence {
        co_await w;
        h->Note("watcher saw it");
    };
    host->StartSequence(watcher(host, work));
    Step(10);
    // The watcher goes on in the same frame, right after the worker ends.
    auto done = std::find(journal.begin(), journal.end(), "worker done");
    // Both assertions protect the read of the line after the worker's.
    ASSERT_NE(done, journal.end());
    ASSERT_NE(done + 1, journal.end());
    EXPECT_EQ(*(done + 1), "watcher saw it");
}

TEST_F(SequenceTest, StoppedSequencesNeverResumeAndReleaseTheirLocals) {
    auto co = [](Host* h, std::vector<std::string>* j) -> Sequence {
        // Constructed before the first wait, so it already exists when StartSequence returns and
        // the sequence can be stopped.
        Guard guard{j};
        co_await NextFrame{};
        h->Note("should not run");
    };
    SequenceHandle one = host->StartSequence(co(host, &journal));
    host->StartSequence(co(host, &journal));
    host->StopSequence(one);
    EXPECT_FALSE(one.IsRunning());
    // Stopping destroys the suspended coroutine within the call, so the guard's line is there
    // before any Step().
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "guard released"), 1);
    host->StopAllSequences();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "guard released"), 2);
    EXPECT_EQ(host->RunningSequenceCount(), 0);
    Step(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "should not run"), 0);
}

TEST_F(SequenceTest, SequencesEndWithTheirOwnerAndItsDeactivation) {
    auto co = [](Host* h) -> Sequence {
        // The loop has no end of its own, so a sequence that stops ticking was stopped from
        // outside.
        for (;;) {
            co_await NextFrame{};
            h->Note("tick");
        }
    };
    SceneObject* other = Make("Other");
    auto* doomed = other->AddComponent<Host>(&journal);
    SequenceHandle orphan = doomed->StartSequence(co(doomed));
    SequenceHandle paused = host->StartSequence(co(host));
    Rt().Destroy(other);
    // Deactivation ends the owner's sequences at once, whereas Destroy waits for the end of the
    // frame. That is why one handle is checked before Step() and the other after it.
    host->Object().SetActive(false);
    EXPECT_FALSE(paused.IsRunning());
    Step();  // the orphan still ticks in the frame its owner is destroyed at the end of
    EXPECT_FALSE(orphan.IsRunning());
    journal.clear();
    // Activating the object again does not bring its old sequences back.
    host->Object().SetActive(true);
    Step(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick"), 0);

    // Starting on an inactive object is refused.
    host->Object().SetActive(false);
    LogCapture capture;
    EXPECT_FALSE(host->StartSequence(co(host)).IsValid());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(SequenceTest, StoppingItselfEndsAtTheNextWait) {
    auto co = [](Host* h) -> Sequence {
        // The coroutine is still executing here, so it cannot be torn down on the spot. The stop
        // takes hold at its next wait, and the code up to there still runs.
        h->StopAllSequences();
        h->Note("still runs to its wait");
        co_await NextFrame{};
        h->Note("never");
    };
    SequenceHandle handle = host->StartSequence(co(host));
    // The stop came during the first run, inside StartSequence, so the handle is already finished
    // when it is returned.
    EXPECT_FALSE(handle.IsRunning());
    Step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "still runs to its wait"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "never"), 0);
}

TEST_F(SequenceTest, StoppingAParentStopsTheChildItAwaits) {
    auto child = [](Host* h) -> Sequence {
        co_await NextFrame{};
        h->Note("child resumed");
    };
    auto parent = [&](Host* h) -> Sequence { co_await child(h); };
    SequenceHandle handle = host->StartSequence(parent(host));
    host->StopSequence(handle);
    // The awaited child must not be left behind as a sequence of its own once its parent is gone.
    EXPECT_EQ(host->RunningSequenceCount(), 0);
    Step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child resumed"), 0);
}

TEST_F(SequenceTest, OperationsAndConditions) {
    // An operation completed by hand. The sequence receives a copy that shares its state, so
    // Complete() on this one releases the waiting coroutine.
    AsyncOperation operation = AsyncOperation::Create();
    bool flag = false;
    auto co = [](Host* h, AsyncOperation op, bool* f) -> Sequence {
        co_await op;
        h->Note("operation done");
        co_await AsyncOperation{};  // nothing started: one frame
        h->Note("after empty operation");
        co_await WaitUntil{[f] { return *f; }};
        h->Note("flag seen");
    };
    host->StartSequence(co(host, operation, &flag));
    Step(3);
    // Update writes a line in each frame, so a sequence that is still waiting shows as a journal
    // ending in "Update".
    EXPECT_TRUE(journal.empty() || journal.back() == "Update");
    operation.Complete();
    Step();
    EXPECT_EQ(journal.back(), "operation done");
    Step();
    EXPECT_EQ(journal.back(), "after empty operation");
    // Two frames with the flag still false leave the sequence waiting. The first pass after the
    // flag is set resumes it.
    Step(2);
    flag = true;
    Step();
    EXPECT_EQ(journal.back(), "flag seen");
}

TEST_F(SequenceTest, AnExceptionEndsTheSequenceWithALogLine) {
    auto co = []() -> Sequence {
        co_await NextFrame{};
        // Thrown while the runtime resumes the sequence. It must be caught there, or it would
        // escape through Step().
        throw std::runtime_error("cracked");
    };
    LogCapture capture;
    SequenceHandle handle = host->StartSequence(co());
    Step();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cracked"));
}

TEST_F(SequenceTest, SleepersAndPolledSequencesResumeInStartOrderWhicheverWakesThem) {
    Step();
    journal.clear();
    // Timers asleep for different times, frame waits and conditions, started interleaved: each
    // frame's pass resumes whatever is ready in the order the sequences were started.
    bool flag = false;
    // The name is taken by value, so each coroutine owns its text and does not depend on a
    // temporary from the caller.
    auto timed = [](Host* h, std::string name, double seconds) -> Sequence {
        co_await Seconds{seconds};
        h->Note(name);
        co_await RealSeconds{seconds};
        h->Note(name + " again");
    };
    auto framed = [](Host* h, std::string name) -> Sequence {
        co_await NextFrame{};
        h->Note(name);
        co_await Seconds{0.05};
        h->Note(name + " again");
    };
    auto waiting = [](Host* h, bool* flag) -> Sequence {
        co_await WaitUntil{[flag] { return *flag; }};
        h->Note("condition");
    };
    host->StartSequence(timed(host, "a", 0.05));
    host->StartSequence(framed(host, "b"));
    host->StartSequence(timed(host, "c", 0.0));
    host->StartSequence(waiting(host, &flag));
    host->StartSequence(timed(host, "d", 0.05));
    Step();
    // After one frame the NextFrame wait and the zero-second wait are ready. The two sleeps of
    // 0.05 s need about three frames, and the condition is still false.
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "b", "c"}));
    flag = true;
    Step(10);
    // Frame by frame (each begins with "Update"), the notes come in the sequences' start order.
    const std::string order = "abcnd";  // n: the condition
    std::vector<std::string> all;
    int lastInFrame = -1;
    for (const std::string& line : journal) {
        if (line == "Update") {
            lastInFrame = -1;
            continue;
        }
        all.push_back(line);
        // The position in the order string is the start order: a is 0, b 1, c 2, the condition 3
        // and d 4. "condition" needs its own letter because it begins with the same one as c.
        const int place = static_cast<int>(order.find(line == "condition" ? 'n' : line[0]));
        // Strictly greater, so this also catches a sequence that is resumed twice in one frame.
        EXPECT_GT(place, lastInFrame) << line;
        lastInFrame = place;
    }
    // Sorting drops the timing and leaves the question whether each note came exactly once.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "a again", "b", "b again", "c", "c again",
                                             "condition", "d", "d again"}));
    // a and d slept equally long: they wake in one frame, a first.
    const auto a = std::find(journal.begin(), journal.end(), "a");
    ASSERT_NE(a, journal.end());
    EXPECT_EQ(*(a + 1), "d");
}

TEST_F(SequenceTest, ASleeperStoppedOrRestartedIsNotWokenByItsOldTimer) {
    Step();
    journal.clear();
    auto sleeper = [](Host* h, std::string name) -> Sequence {
        co_await Seconds{0.1};
        h->Note(name);
    };
    SequenceHandle stopped = host->StartSequence(sleeper(host, "stopped"));
    host->StopSequence(stopped);
    // Started right after the stop and with the same length, so a leftover timer that woke the
    // wrong sequence would show in the counts.
    host->StartSequence(sleeper(host, "kept"));
    Step(12);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "stopped"), 0);
    // Thousands that end before their time leave nothing behind that still fires.
    for (int i = 0; i < 3000; ++i) {
        host->StopSequence(host->StartSequence(sleeper(host, "never")));
    }
    Step(12);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "never"), 0);
    // Covers the whole test: the finished sleeper and the thousands of stopped ones must all be
    // gone from the runtime.
    EXPECT_EQ(Rt().GetSequences().Count(), 0u);
}
