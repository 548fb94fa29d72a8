#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneSystem.h"

using namespace Engine;

// When a sequence that awaits another goes on: in the frame and at the place in start order where
// a pass that looked at every sequence in turn would first find the awaited one over.
namespace {

// Writes "<frames since the test began> <what>" lines; its Update runs an optional hook.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* journal, const std::int64_t* baseFrame)
        : _journal(journal), _baseFrame(baseFrame) {}
    void Note(const std::string& what) {
        const std::int64_t frame = GetRuntime().GetTime().FrameCount() - *_baseFrame;
        _journal->push_back(std::to_string(frame) + " " + what);
    }
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }

private:
    std::vector<std::string>* _journal;
    const std::int64_t* _baseFrame;
};

struct Released {
    Recorder* recorder;
    std::string name;
    ~Released() { recorder->Note(name + " released"); }
};

Sequence Sleep(Recorder* r, std::string name) {
    Released guard{r, name};
    co_await Seconds{1.0e6};
    r->Note(name + " woke");
}

Sequence EndNextFrame(Recorder* r, std::string name) {
    co_await NextFrame{};
    r->Note(name + " ends");
}

Sequence StopAfterFrames(Recorder* r, const SequenceHandle* target, int frames, std::string name) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    r->Note(name + " stops");
    r->StopSequence(*target);
}

// Begins to wait in the first pass, whatever was started after it.
Sequence AwaitFromNextFrame(Recorder* r, const SequenceHandle* target, std::string name) {
    co_await NextFrame{};
    co_await *target;
    r->Note(name + " resumed");
}

Sequence AwaitNow(Recorder* r, const SequenceHandle* target, std::string name) {
    co_await *target;
    r->Note(name + " resumed");
}

}  // namespace

class SequenceSchedulerTest : public Testing::RuntimeTest {
protected:
    SequenceSchedulerTest() {
        rec = Make("Recorder")->AddComponent<Recorder>(&journal, &baseFrame);
        Step();  // Start has run
        baseFrame = Rt().GetTime().FrameCount();
    }

    std::vector<std::string> journal;
    std::int64_t baseFrame = 0;
    Recorder* rec = nullptr;
};

TEST_F(SequenceSchedulerTest, AWaiterWhoseSequenceIsStoppedGoesOnAtItsTurn) {
    struct Case {
        // The order in which the stopper s, the awaited sleeper c and the waiter p start.
        const char* startOrder;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> thisPass = {"2 s stops", "2 c released", "2 p resumed"};
    const std::vector<std::string> nextPass = {"2 s stops", "2 c released", "3 p resumed"};
    const std::vector<Case> cases = {
        // Stopped earlier in the pass than the waiter's turn: it goes on in this pass.
        {"scp", thisPass},
        {"spc", thisPass},
        {"csp", thisPass},
        // Stopped after the waiter's turn: the next pass.
        {"cps", nextPass},
        {"pcs", nextPass},
        {"psc", nextPass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startOrder);
        journal.clear();
        SequenceHandle sleeper;
        for (const char* which = c.startOrder; *which != '\0'; ++which) {
            switch (*which) {
                case 's':
                    rec->StartSequence(StopAfterFrames(rec, &sleeper, 2, "s"));
                    break;
                case 'c':
                    sleeper = rec->StartSequence(Sleep(rec, "c"));
                    break;
                case 'p':
                    rec->StartSequence(AwaitFromNextFrame(rec, &sleeper, "p"));
                    break;
            }
        }
        baseFrame = Rt().GetTime().FrameCount();
        Step(4);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(rec->RunningSequenceCount(), 0);
    }
}

TEST_F(SequenceSchedulerTest, AWaiterWhoseSequenceIsStoppedOutsideThePassGoesOnInTheNextPass) {
    SequenceHandle sleeper = rec->StartSequence(Sleep(rec, "c"));
    rec->StartSequence(AwaitFromNextFrame(rec, &sleeper, "p"));
    Step();
    rec->onUpdate = [&] {
        rec->Note("update stops");
        rec->StopSequence(sleeper);
        rec->onUpdate = nullptr;
    };
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"2 update stops", "2 c released", "2 p resumed"}));
}

TEST_F(SequenceSchedulerTest, AWaiterThatBeginsWaitingDuringThePassHasNoTurnInIt) {
    // s starts the waiter in the pass, t stops what it awaits later in the same pass: the
    // waiter was not waiting when the pass began, so it goes on only in the next one.
    SequenceHandle sleeper;
    auto starter = [](Recorder* r, const SequenceHandle* target) -> Sequence {
        co_await NextFrame{};
        r->Note("s starts p");
        r->StartSequence(AwaitNow(r, target, "p"));
    };
    rec->StartSequence(starter(rec, &sleeper));
    sleeper = rec->StartSequence(Sleep(rec, "c"));
    rec->StartSequence(StopAfterFrames(rec, &sleeper, 1, "t"));
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 s starts p", "1 t stops", "1 c released",
                                                 "2 p resumed"}));
}

TEST_F(SequenceSchedulerTest, AWaiterResumedByTheEndOfItsSequenceKeepsItsTurnForItsNextWait) {
    // c ends in the pass and resumes p at once; p then waits on a flag that x raises after c.
    // When p's turn is still ahead, the pass looks at its new wait in it.
    enum class Setup { ChildFirst, WaiterFirst, WaiterStartsChild };
    auto raise = [](Recorder* r, bool* flag, int frames) -> Sequence {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
        }
        r->Note("x raises");
        *flag = true;
    };
    auto endAfter = [](Recorder* r, int frames) -> Sequence {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
        }
        r->Note("c ends");
    };
    auto waiter = [](Recorder* r, const SequenceHandle* target, const bool* flag,
                     Sequence child) -> Sequence {
        if (child) {
            co_await std::move(child);
        } else {
            co_await NextFrame{};
            co_await *target;
        }
        r->Note("p after c");
        co_await WaitUntil{[r, flag] {
            r->Note("p checks");
            return *flag;
        }};
        r->Note("p sees the flag");
    };
    struct Case {
        const char* name;
        Setup setup;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"waiter's turn ahead",
         Setup::ChildFirst,
         {"2 c ends", "2 p after c", "2 p checks", "2 x raises", "2 p checks",
          "2 p sees the flag"}},
        {"waiter's turn behind",
         Setup::WaiterFirst,
         {"2 c ends", "2 p after c", "2 p checks", "2 x raises", "3 p checks",
          "3 p sees the flag"}},
        // Started between passes, the child reaches its first wait before its parent does,
        // and so has its turn before the parent's.
        {"waiter started its child",
         Setup::WaiterStartsChild,
         {"1 c ends", "1 p after c", "1 p checks", "1 p checks", "1 x raises", "2 p checks",
          "2 p sees the flag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        bool flag = false;
        SequenceHandle child;
        switch (c.setup) {
            case Setup::ChildFirst:
                child = rec->StartSequence(endAfter(rec, 2));
                rec->StartSequence(raise(rec, &flag, 2));
                rec->StartSequence(waiter(rec, &child, &flag, Sequence{}));
                break;
            case Setup::WaiterFirst:
                rec->StartSequence(waiter(rec, &child, &flag, Sequence{}));
                child = rec->StartSequence(endAfter(rec, 2));
                rec->StartSequence(raise(rec, &flag, 2));
                break;
            case Setup::WaiterStartsChild:
                rec->StartSequence(waiter(rec, &child, &flag, endAfter(rec, 1)));
                rec->StartSequence(raise(rec, &flag, 1));
                break;
        }
        baseFrame = Rt().GetTime().FrameCount();
        Step(4);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(SequenceSchedulerTest, AWaiterResumedEarlyThatAwaitsAnotherIsWokenInThePass) {
    // c ends and resumes p early; p then awaits d, which s stops before p's turn.
    auto waiter = [](Recorder* r, const SequenceHandle* first,
                     const SequenceHandle* second) -> Sequence {
        co_await *first;
        r->Note("p after c");
        co_await *second;
        r->Note("p after d");
    };
    SequenceHandle child = rec->StartSequence(EndNextFrame(rec, "c"));
    SequenceHandle other = rec->StartSequence(Sleep(rec, "d"));
    rec->StartSequence(StopAfterFrames(rec, &other, 1, "s"));
    rec->StartSequence(waiter(rec, &child, &other));
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 c ends", "1 p after c", "1 s stops",
                                                 "1 d released", "1 p after d"}));
}

TEST_F(SequenceSchedulerTest, ASequenceThatStopsItselfReleasesItsWaiters) {
    // c asks to be stopped while it runs, then either reaches a wait (and ends there) or its
    // end. Ending at its end resumes the waiter at once, whatever its place.
    auto selfStopper = [](Recorder* r, const SequenceHandle* self, bool waitsAfter) -> Sequence {
        co_await NextFrame{};
        co_await NextFrame{};
        r->Note("c stops itself");
        r->StopSequence(*self);
        if (waitsAfter) {
            co_await NextFrame{};
            r->Note("c never");
        }
    };
    struct Case {
        const char* name;
        bool waiterFirst;
        bool waitsAfter;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"waiter after, child waits", false, true, {"2 c stops itself", "2 p resumed"}},
        {"waiter before, child waits", true, true, {"2 c stops itself", "3 p resumed"}},
        {"waiter after, child ends", false, false, {"2 c stops itself", "2 p resumed"}},
        {"waiter before, child ends", true, false, {"2 c stops itself", "2 p resumed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        SequenceHandle child;
        if (c.waiterFirst) {
            rec->StartSequence(AwaitFromNextFrame(rec, &child, "p"));
        }
        child = rec->StartSequence(selfStopper(rec, &child, c.waitsAfter));
        if (!c.waiterFirst) {
            rec->StartSequence(AwaitFromNextFrame(rec, &child, "p"));
        }
        baseFrame = Rt().GetTime().FrameCount();
        Step(4);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(rec->RunningSequenceCount(), 0);
    }
}

TEST_F(SequenceSchedulerTest, AParentStoppedWhileItAwaitsReleasesItsWatchersAndChild) {
    auto parent = [](Recorder* r) -> Sequence {
        co_await Sleep(r, "c");
        r->Note("parent never");
    };
    SequenceHandle awaiting = rec->StartSequence(parent(rec));
    rec->StartSequence(AwaitFromNextFrame(rec, &awaiting, "w"));
    Step();
    rec->onUpdate = [&] {
        rec->Note("update stops");
        rec->StopSequence(awaiting);
        rec->onUpdate = nullptr;
    };
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"2 update stops", "2 c released", "2 w resumed"}));
    EXPECT_EQ(rec->RunningSequenceCount(), 0);
}

TEST_F(SequenceSchedulerTest, ChainsOfThree) {
    // Children awaited in place: the innermost ends and the other two go on at once.
    auto inner = [](Recorder* r) -> Sequence {
        co_await NextFrame{};
        r->Note("c ends");
    };
    auto middle = [&](Recorder* r) -> Sequence {
        co_await inner(r);
        r->Note("b ends");
    };
    auto outer = [&](Recorder* r) -> Sequence {
        co_await middle(r);
        r->Note("a ends");
    };
    rec->StartSequence(outer(rec));
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 c ends", "1 b ends", "1 a ends"}));

    // Through handles: c is stopped from Update, b goes on at its turn and waits a frame, a
    // goes on as b ends.
    journal.clear();
    auto link = [](Recorder* r, const SequenceHandle* target, std::string name) -> Sequence {
        co_await *target;
        r->Note(name + " after its sequence");
        co_await NextFrame{};
        r->Note(name + " ends");
    };
    SequenceHandle c = rec->StartSequence(Sleep(rec, "c"));
    SequenceHandle b = rec->StartSequence(link(rec, &c, "b"));
    rec->StartSequence(link(rec, &b, "a"));
    baseFrame = Rt().GetTime().FrameCount();
    rec->onUpdate = [&] {
        rec->Note("update stops c");
        rec->StopSequence(c);
        rec->onUpdate = nullptr;
    };
    Step(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 update stops c", "1 c released",
                                                 "1 b after its sequence", "2 b ends",
                                                 "2 a after its sequence", "3 a ends"}));
    EXPECT_EQ(rec->RunningSequenceCount(), 0);
}

TEST_F(SequenceSchedulerTest, StoppingAllOfAnOwnerGoesInStartOrderAndReachesThoseStartedMeanwhile) {
    // a's guard starts d as it is released: d is stopped too, after the ones before it.
    Recorder* other = Make("Other")->AddComponent<Recorder>(&journal, &baseFrame);
    auto starter = [](Recorder* r) -> Sequence {
        struct StartsAnother {
            Recorder* recorder;
            ~StartsAnother() {
                recorder->Note("a released");
                recorder->StartSequence(Sleep(recorder, "d"));
            }
        };
        StartsAnother guard{r};
        co_await NextFrame{};
        r->Note("a never");
    };
    rec->StartSequence(starter(rec));
    other->StartSequence(Sleep(other, "x"));
    rec->StartSequence(Sleep(rec, "b"));
    other->StartSequence(Sleep(other, "y"));
    rec->StartSequence(Sleep(rec, "c"));
    rec->StopAllSequences();
    EXPECT_EQ(journal, (std::vector<std::string>{"0 a released", "0 b released", "0 c released",
                                                 "0 d released"}));
    EXPECT_EQ(rec->RunningSequenceCount(), 0);
    EXPECT_EQ(other->RunningSequenceCount(), 2);
    Step(2);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(SequenceSchedulerTest, ASequenceStillRunningWhenItsOwnerGoesLetsGoOfIt) {
    // The sequence tears down every scene, its own owner with it, and goes on to a wait: it
    // must not reach back into the owner that is gone.
    auto teardown = [](Runtime* runtime, bool* reachedWait) -> Sequence {
        co_await NextFrame{};
        runtime->GetScenes().DestroyAll();
        *reachedWait = true;
        co_await NextFrame{};
        *reachedWait = false;
    };
    bool reachedWait = false;
    SequenceHandle handle = rec->StartSequence(teardown(&Rt(), &reachedWait));
    Step(3);
    EXPECT_TRUE(reachedWait);
    EXPECT_TRUE(handle.IsEnded());
    EXPECT_EQ(handle.State()->owner, nullptr);
}
