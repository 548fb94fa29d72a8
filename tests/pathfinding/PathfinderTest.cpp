/*
 * Drives a Pathfinder through frames of a test runtime and checks when queued work items and path
 * searches run, in which order, and how each one ends. Work that a test queues stays pending until
 * Step() advances a frame or Flush() runs it on the spot; the test then compares what its
 * callbacks recorded. MakePathfinder or MakeBoard has to come before _pathfinder or Graph() is
 * used, since the fixture's pointer starts out null.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "pathfinding/Pathfinder.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::Pathfinder;
using Pathfinding::PathSearch;
using Pathfinding::WorkItem;

namespace {

// Somewhere to run sequences that the test writes inline.
class Host : public Engine::Component {};

}  // namespace

class PathfinderTest : public Testing::PathfindingTest {
protected:
    // Names pushed by work items and completion callbacks as they run, so that one comparison
    // checks both that they ran and in which order.
    std::vector<std::string> journal;
};

TEST_F(PathfinderTest, ActiveIsTheLiveInstance) {
    EXPECT_EQ(Pathfinder::Active(), nullptr);
    Pathfinder& pathfinder = MakePathfinder(2, 2);
    EXPECT_EQ(Pathfinder::Active(), &pathfinder);
    // Active() is read again only after a Step(), by which time the destruction has to have taken
    // effect; `pathfinder` must not be used from here on.
    Rt().Destroy(&pathfinder.Object());
    Step();
    EXPECT_EQ(Pathfinder::Active(), nullptr);
}

TEST_F(PathfinderTest, WorkItemsRunInQueueOrderBeforeTheSearchesOfTheirFrame) {
    MakeBoard({"#.#"});  // (1, 0) closed: (2, 0) cannot be reached until the item opens it
    PathSearch search = _pathfinder->StartMultiTargetSearch(Centre(0, 0), {Centre(2, 0)});
    search.Completion().OnCompleted([&] { journal.push_back("search"); });
    WorkItem first = _pathfinder->AddWorkItem([&] {
        journal.push_back("first");
        Graph().SetWalkableAt(1, 0, true);
        // Queued while the queue is being worked off: it goes behind "second", yet still runs in
        // the same frame and ahead of the search.
        _pathfinder->AddWorkItem([&] { journal.push_back("queued by first"); });
    });
    WorkItem second = _pathfinder->AddWorkItem([&] { journal.push_back("second"); });
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(search.IsDone());
    // Only the two items added so far; the third is not queued until `first` runs.
    EXPECT_EQ(_pathfinder->PendingWorkItemCount(), 2u);

    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "queued by first", "search"}));
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    ASSERT_TRUE(search.IsReached(0));
    EXPECT_EQ(search.Paths()[0].size(), 3u);
}

TEST_F(PathfinderTest, SequencesSeeCompletionInTheFrameItRan) {
    MakeBoard({"###"});
    // -1 means "not reached": a sequence that hangs at a co_await leaves it in place and fails the
    // frame comparisons below.
    std::int64_t itemFrame = -1;
    std::int64_t searchFrame = -1;
    std::int64_t queuedFrame = -1;
    bool graphChanged = false;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that outlives both Steps. A temporary lambda called in place would leave them dangling once
    // the sequence resumed.
    auto co = [&]() -> Engine::Sequence {
        WorkItem item = _pathfinder->AddWorkItem([&] { graphChanged = true; });
        co_await item;
        itemFrame = Rt().GetTime().FrameCount();
        EXPECT_TRUE(graphChanged);
        PathSearch search = _pathfinder->StartMultiTargetSearch(Centre(0, 0), {Centre(2, 0)});
        // Read after queueing and before the wait, so the test can tell the frame of the request
        // from the frame of the result.
        queuedFrame = Rt().GetTime().FrameCount();
        co_await search.Completion();
        searchFrame = Rt().GetTime().FrameCount();
        EXPECT_FALSE(search.Error());
    };
    Make("Host")->AddComponent<Host>()->StartSequence(co());
    Step();
    EXPECT_EQ(itemFrame, Rt().GetTime().FrameCount());
    // Queued during the sequence pass, the search runs in the next frame's Update.
    Step();
    EXPECT_EQ(queuedFrame, itemFrame);
    EXPECT_EQ(searchFrame, itemFrame + 1);
}

TEST_F(PathfinderTest, SearchBudgetTakesTheQueueInOrderAndFrontJumpsIt) {
    MakeBoard({"###"});
    _pathfinder->SetMaxSearchesPerFrame(2);
    const auto queue = [&](const char* name, bool atFront) {
        // The PathSearch is a temporary that nobody keeps, and its callback has to fire all the
        // same. `name` is captured by value because the callback runs after this lambda has
        // returned.
        _pathfinder->StartMultiTargetSearch(Centre(0, 0), {Centre(2, 0)}, atFront)
            .Completion()
            .OnCompleted([this, name] { journal.push_back(name); });
    };
    queue("a", false);
    queue("b", false);
    queue("c", false);
    // Added last but at the front, so the order becomes urgent, a, b, c; at two searches a frame
    // that takes two Steps.
    queue("urgent", true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"urgent", "a"}));
    EXPECT_EQ(_pathfinder->PendingSearchCount(), 2u);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"urgent", "a", "b", "c"}));
}

TEST_F(PathfinderTest, AFailingWorkItemIsLoggedAndTheQueueGoesOn) {
    MakePathfinder(2, 2);
    Engine::LogCapture log;
    WorkItem failing = _pathfinder->AddWorkItem([] { throw std::runtime_error("boom"); });
    bool ran = false;
    _pathfinder->AddWorkItem([&] { ran = true; });
    Step();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "boom"));
    EXPECT_TRUE(failing.IsDone());
    EXPECT_TRUE(ran);
    // The exception must not leave the graph open for changes once the items have run.
    EXPECT_FALSE(Graph().ChangesAllowed());
}

TEST_F(PathfinderTest, WaitingSearchesEndInErrorWhenThePathfinderGoes) {
    MakeBoard({"###"});
    PathSearch search = _pathfinder->StartMultiTargetSearch(Centre(0, 0), {Centre(2, 0)});
    // A work item waits beside the search, so the pathfinder goes away with both of its queues
    // filled.
    _pathfinder->AddWorkItem([] {});
    _pathfinder->SetEnabled(false);  // nothing runs meanwhile
    Step();
    EXPECT_FALSE(search.IsDone());
    Engine::LogCapture log;
    Rt().Destroy(&_pathfinder->Object());
    Step();
    // The handle outlives its pathfinder. Ending the search in error, rather than leaving it
    // pending, is what lets a sequence that awaits its Completion() go on.
    EXPECT_TRUE(search.IsDone());
    EXPECT_TRUE(search.Error());
    EXPECT_TRUE(search.Paths().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "dropped"));
}

TEST_F(PathfinderTest, FlushIsRefusedFromInsideAWorkItem) {
    MakePathfinder(2, 2);
    Engine::LogCapture log;
    bool inner = false;
    _pathfinder->AddWorkItem([&] {
        _pathfinder->AddWorkItem([&] { inner = true; });
        // The refused call returns at once with `inner` still false and logs the one error counted
        // below; the outer Flush, still at work, takes the new item.
        _pathfinder->Flush();
        EXPECT_FALSE(inner);
    });
    _pathfinder->Flush();
    EXPECT_TRUE(inner);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}
