#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::DestinationSetter;
using Pathfinding::PathFollower;

namespace {
constexpr float DT = 1.0f / 60.0f;
constexpr float SPEED = 2.5f;
}  // namespace

class PathFollowerTest : public Testing::PathfindingTest {
protected:
    Engine::SceneObject* MakeTarget(const glm::vec3& at) {
        Engine::SceneObject* target = Make("Target");
        target->GetTransform().SetPosition(at);
        return target;
    }
    PathFollower& MakeWalker(const glm::vec3& at, Engine::SceneObject* target) {
        Engine::SceneObject* object = Make("Walker");
        // The object is in place before the follower is added, and the target is set last. The
        // object owns the component, so the returned reference must not be used after the object
        // is destroyed.
        object->GetTransform().SetPosition(at);
        auto* follower = object->AddComponent<PathFollower>();
        follower->maxSpeed = SPEED;
        object->AddComponent<DestinationSetter>()->SetTarget(target);
        return *follower;
    }
    glm::vec3 Position(const PathFollower& follower) { return follower.GetTransform().Position(); }
    // Steps until the follower reports the end of its route (or `frames` run out), checking
    // every frame that it kept to open ground and to its speed.
    int WalkUntilDone(PathFollower& follower, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            const glm::vec3 before = Position(follower);
            Step(1, DT);
            const glm::vec3 after = Position(follower);
            // These are EXPECT checks because gtest's ASSERT macros need a function that returns
            // void.
            EXPECT_TRUE(Graph().IsWalkablePosition(after)) << "frame " << frame;
            // A frame may cover at most 2.5 / 60, about 0.042 units, so a jump shows up. The limit
            // is SPEED, so the walker must still have the speed MakeWalker gave it.
            EXPECT_LE(glm::distance(before, after), SPEED * DT + 1.0e-4f) << "frame " << frame;
            if (follower.ReachedEndOfPath()) {
                return frame;
            }
        }
        // Arriving in the first frame returns 0, so callers test for >= 0.
        return -1;
    }
};

TEST_F(PathFollowerTest, WalksAroundClosedCellsToItsTarget) {
    // A '#' is open, a '.' is closed, and the last string is row y = 0. Column 4 is therefore
    // closed from y = 0 to y = 4, and the way from (2, 3) to (6, 3) has to climb to row 5.
    MakeBoard({
        "#########",
        "#########",
        "####.####",
        "####.####",
        "####.####",
        "####.####",
        "####.####",
    });
    Engine::SceneObject* target = MakeTarget(Centre(6, 3) + glm::vec3(0.1f, 0.0f, -0.1f));
    PathFollower& walker = MakeWalker(Centre(2, 3), target);
    EXPECT_EQ(_pathfinder->FollowerCount(), 1u);

    EXPECT_GE(WalkUntilDone(walker, 600), 0);
    EXPECT_TRUE(walker.ReachedDestination());
    EXPECT_LE(glm::distance(Position(walker), target->GetTransform().Position()),
              walker.endReachedDistance + 1.0e-4f);
    EXPECT_LE(walker.RemainingDistance(), walker.endReachedDistance + 1.0e-4f);
    // Having arrived it brakes within a few frames and then stays put.
    const glm::vec3 arrived = Position(walker);
    Step(10, DT);
    const glm::vec3 settled = Position(walker);
    EXPECT_LT(glm::distance(settled, arrived), 0.02f);
    Step(30, DT);
    // Exact equality: once it has braked, not even a tiny drift is allowed.
    EXPECT_EQ(Position(walker), settled);
    EXPECT_EQ(walker.Velocity(), glm::vec3(0.0f));
}

TEST_F(PathFollowerTest, PlansAgainWhenAWorkItemClosesItsRoute) {
    MakeBoard({"#########", "#########", "#########", "#########", "#########"});
    PathFollower& walker = MakeWalker(Centre(0, 2), MakeTarget(Centre(8, 2)));
    Step(20, DT);
    const std::vector<glm::vec3> ahead = walker.RemainingWaypoints();
    // With three points, ahead[1] is neither the next waypoint nor the last, so closing it breaks
    // the route but not the destination.
    ASSERT_GE(ahead.size(), 3u);
    const int closed = Graph().NearestNode(ahead[1]);  // the node after the next one
    const glm::ivec2 cell = Graph().CellOf(closed);
    _pathfinder->AddWorkItem([&] { Graph().SetWalkable(closed, false); });
    Step(1, DT);
    for (const glm::vec3& point : walker.RemainingWaypoints()) {
        EXPECT_NE(Graph().NearestNode(point), closed);  // planned again in that same frame
    }
    for (int frame = 0; frame < 600 && !walker.ReachedEndOfPath(); ++frame) {
        Step(1, DT);
        ASSERT_NE(CellOf(Position(walker)), cell) << "frame " << frame;
    }
    EXPECT_TRUE(walker.ReachedDestination());
}

TEST_F(PathFollowerTest, StopFlagDisabledComponentAndFrozenTimeHoldItStill) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to plain function pointers. Both take the follower and the
        // runtime, though each case uses just one of them, so that one table serves all.
        void (*hold)(PathFollower&, Engine::Runtime&);
        void (*release)(PathFollower&, Engine::Runtime&);
    };
    const std::vector<Case> cases = {
        {"stop flag", [](PathFollower& f, Engine::Runtime&) { f.isStopped = true; },
         [](PathFollower& f, Engine::Runtime&) { f.isStopped = false; }},
        {"disabled", [](PathFollower& f, Engine::Runtime&) { f.SetEnabled(false); },
         [](PathFollower& f, Engine::Runtime&) { f.SetEnabled(true); }},
        {"time scale 0", [](PathFollower&, Engine::Runtime& r) { r.GetTime().SetTimeScale(0); },
         [](PathFollower&, Engine::Runtime& r) { r.GetTime().SetTimeScale(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard({"#########", "#########", "#########"});
        PathFollower& walker = MakeWalker(Centre(0, 1), MakeTarget(Centre(8, 1)));
        Step(10, DT);
        c.hold(walker, Rt());
        const glm::vec3 held = Position(walker);
        Step(30, DT);
        EXPECT_EQ(Position(walker), held);  // at once: no coasting
        // With time frozen only the position is checked; the other two holds must also report zero
        // velocity.
        if (std::string(c.name) != "time scale 0") {
            EXPECT_EQ(walker.Velocity(), glm::vec3(0.0f));
        }
        c.release(walker, Rt());
        Step(10, DT);
        // Ten frames at full speed cover about 0.42, so asking for 0.1 leaves time to accelerate
        // from rest.
        EXPECT_GT(Position(walker).x, held.x + 0.1f);
        Rt().Destroy(&walker.Object());
    }
}

TEST_F(PathFollowerTest, KeepInsideHoldsItOnOpenGroundAndOffLetsItLeave) {
    for (const bool keepInside : {true, false}) {
        SCOPED_TRACE(keepInside ? "kept inside" : "free");
        MakeBoard({"#####", "#####", "#####"});
        // The destination lies beyond the right edge: the route ends there, off the grid.
        const glm::vec3 outside = Centre(4, 1) + glm::vec3(2.0f, 0.0f, 0.0f);
        PathFollower& walker = MakeWalker(Centre(0, 1), MakeTarget(outside));
        walker.constrainInsideGraph = keepInside;
        // Gathered over all frames, because the free walker starts inside and turns this false
        // only once it crosses the edge.
        bool alwaysInside = true;
        for (int frame = 0; frame < 300; ++frame) {
            Step(1, DT);
            alwaysInside = alwaysInside && Graph().IsWalkablePosition(Position(walker));
        }
        EXPECT_EQ(alwaysInside, keepInside);
        // The end of the route is off the grid, so the walker that is kept inside never gets there
        // and must not report an arrival.
        EXPECT_EQ(walker.ReachedEndOfPath(), !keepInside);
        if (keepInside) {
            EXPECT_GT(Position(walker).x, Centre(4, 1).x);  // pressed up to the border
        }
        Rt().Destroy(&walker.Object());
    }
}

TEST_F(PathFollowerTest, FollowsAMovingTargetAndStopsWithoutOne) {
    MakeBoard({"#########", "#########", "#########", "#########", "#########"});
    Engine::SceneObject* target = MakeTarget(Centre(8, 2));
    PathFollower& walker = MakeWalker(Centre(0, 2), target);
    Step(20, DT);
    // Only the target's transform changes, so the setter has to pass the new place on by itself.
    target->GetTransform().SetPosition(Centre(4, 4));
    EXPECT_GE(WalkUntilDone(walker, 600), 0);
    EXPECT_LT(glm::distance(Position(walker), Centre(4, 4)), walker.endReachedDistance + 1.0e-4f);

    target->GetTransform().SetPosition(Centre(0, 0));
    // Gets the walker moving again, so that clearing the target has some motion to brake.
    Step(20, DT);
    walker.Object().GetComponent<DestinationSetter>()->ClearTarget();
    EXPECT_FALSE(walker.Destination().has_value());
    Step(10, DT);  // decelerates within maxSpeed / acceleration seconds
    const glm::vec3 stopped = Position(walker);
    Step(30, DT);
    EXPECT_EQ(Position(walker), stopped);
    EXPECT_FALSE(walker.HasPath());
}

TEST_F(PathFollowerTest, TurnsToFaceItsMotionOnlyWhenAsked) {
    for (const bool turn : {true, false}) {
        MakeBoard({"#########", "#########", "#########"});
        PathFollower& walker = MakeWalker(Centre(0, 1), MakeTarget(Centre(8, 1)));
        walker.updateRotation = turn;
        Step(30, DT);
        const glm::vec3 forward = walker.GetTransform().Forward();
        if (turn) {
            EXPECT_GT(glm::dot(forward, glm::normalize(walker.Velocity())), 0.99f);
        } else {
            // The walker was made without a rotation, so its forward must still be exactly +z.
            EXPECT_EQ(forward, glm::vec3(0.0f, 0.0f, 1.0f));
        }
        Rt().Destroy(&walker.Object());
    }
}

TEST_F(PathFollowerTest, AFollowerCarriedByAnotherTurnsInTheWorldAsItsCarrierMoves) {
    // The carrier turns toward its route over its first frames and carries the rider, which
    // faces its own way of walking at once: the rider's turn must be set against the carrier as
    // the carrier stands after its own move in the same step.
    MakeBoard({"#########", "#########", "#########", "#########", "#########"});
    PathFollower& carrier = MakeWalker(Centre(0, 2), MakeTarget(Centre(8, 4)));
    Engine::SceneObject* rider = Make("Rider", &carrier.Object());
    rider->GetTransform().SetLocalPosition({0.3f, 0.0f, 0.2f});
    auto* follower = rider->AddComponent<PathFollower>();
    follower->maxSpeed = 1.0f;
    follower->rotationSpeed = 0.0f;
    // With avoidance and the grid limit off, neither the carrier, about 0.36 away, nor a closed
    // cell can affect the rider.
    follower->useLocalAvoidance = false;
    follower->constrainInsideGraph = false;
    follower->SetDestination(Centre(4, 0));
    int turned = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const glm::quat carrierBefore = carrier.GetTransform().Rotation();
        Step(1, DT);
        const glm::vec3 wanted = follower->DesiredVelocity();
        // A velocity near zero gives no usable direction to compare with.
        if (glm::length(wanted) < 0.1f) {
            continue;
        }
        const glm::quat facing = Engine::Math::LookRotation(wanted);
        // The abs is needed because q and -q are the same turn. The dot is the cosine of half the
        // angle: 0.99999 allows about 0.5 degrees, while the carrier's turn is counted below only
        // beyond about 1.6 degrees. Setting the rider against the carrier's earlier rotation would
        // thus fail in every counted frame.
        EXPECT_GT(std::abs(glm::dot(rider->GetTransform().Rotation(), facing)), 0.99999f)
            << "frame " << frame;
        turned += std::abs(glm::dot(carrier.GetTransform().Rotation(), carrierBefore)) < 0.9999f;
    }
    EXPECT_GT(turned, 5);  // the carrier did turn under it
}

// Followers come and go in any order, several in one frame and between steps, and those added
// after others left take their places: the Pathfinder counts exactly the live ones and steps each
// of them every frame, none twice.
TEST_F(PathFollowerTest, FollowersLeavingInAnyOrderLeaveTheOthersSteppedOnceAFrame) {
    MakeBoard({"#########", "#########", "#########", "#########", "#########"});
    Engine::SceneObject* target = MakeTarget(Centre(8, 2));
    std::mt19937 random(7);
    std::vector<PathFollower*> live;
    for (int round = 0; round < 12; ++round) {
        for (int add = 0; add < 5; ++add) {
            live.push_back(&MakeWalker(Centre(0, add % 5), target));
        }
        std::shuffle(live.begin(), live.end(), random);
        const std::size_t leaving = live.size() / 3;
        for (std::size_t i = 0; i < leaving; ++i) {
            Rt().Destroy(&live.back()->Object());
            live.pop_back();
        }
        Step(1, DT);  // they go at the end of this frame
        ASSERT_EQ(_pathfinder->FollowerCount(), live.size()) << "round " << round;
        // A step moves each live follower by its own speed at the most; twice in one frame would
        // show as twice that.
        std::vector<glm::vec3> before;
        for (const PathFollower* follower : live) {
            before.push_back(Position(*follower));
        }
        Step(1, DT);
        for (std::size_t i = 0; i < live.size(); ++i) {
            EXPECT_LE(glm::distance(before[i], Position(*live[i])), SPEED * DT + 1.0e-4f)
                << "round " << round << ", follower " << i;
        }
    }
    // Every one of them heads for the target.
    Step(120, DT);
    for (const PathFollower* follower : live) {
        EXPECT_GT(follower->Velocity().x, 0.0f);
    }
}

// The follower reads its setter every step; a setter taken off the object leaves it without a
// destination (it stops), and a new one on the object is found and followed.
TEST_F(PathFollowerTest, ASetterTakenOffLeavesTheFollowerStandingAndANewOneIsFollowed) {
    MakeBoard({"#########", "#########", "#########", "#########", "#########"});
    PathFollower& walker = MakeWalker(Centre(0, 2), MakeTarget(Centre(8, 2)));
    Step(20, DT);
    ASSERT_GT(walker.Velocity().x, 0.0f);
    Rt().Destroy(walker.Object().GetComponent<DestinationSetter>());
    Step(60, DT);
    EXPECT_EQ(walker.Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(walker.Destination().has_value());

    Engine::SceneObject* back = MakeTarget(Centre(0, 0));
    walker.Object().AddComponent<DestinationSetter>()->SetTarget(back);
    ASSERT_TRUE(walker.Destination().has_value());
    EXPECT_EQ(*walker.Destination(), back->GetTransform().Position());
    EXPECT_GE(WalkUntilDone(walker, 600), 0);
    EXPECT_TRUE(walker.ReachedDestination());
}
