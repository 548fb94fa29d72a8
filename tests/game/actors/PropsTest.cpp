/*
 * Runs two components on small hand-built scene objects and compares their transforms with values
 * worked out from elapsed time: a drill whose rolling part spins each frame while its body makes a
 * timed move, and a pole that grows and then calls back. Step takes a frame count and, optionally,
 * the seconds per frame; coarse frames of 0.25 s or 0.125 s let a few steps reach either side of
 * an end time.
 */
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "game/actors/Drill.h"
#include "game/actors/PoleScaler.h"

using Project::Drill;
using Project::PoleScaler;

namespace {

// A quaternion and its negation are the same rotation, hence the abs. The dot product is the
// cosine of half the angle between them, so the limit allows about half a degree.
bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

}  // namespace

class DrillTest : public Testing::RuntimeTest {
protected:
    DrillTest() {
        Engine::SceneObject* root = Make("Drill");
        body = Make("Body", root);
        rolling = Make("Rolling", body);
        body->GetTransform().SetLocalPosition(AUTHORED_BODY);
        // Wired before it wakes, as a template does.
        Engine::Runtime::ConstructionScope construction(Rt());
        // The scope lasts until the constructor returns, so both setters below run inside it.
        drill = root->AddComponent<Drill>();
        drill->SetDrillBody(body);
        drill->SetDrillRolling(rolling);
    }

    static inline const glm::vec3 AUTHORED_BODY{0.0f, 3.0f, 1.0f};
    Engine::SceneObject* body = nullptr;
    Engine::SceneObject* rolling = nullptr;
    Drill* drill = nullptr;
};

TEST_F(DrillTest, AnIdleDrillSpinsTenTurnsASecondAndLeavesItsBody) {
    struct Case {
        int frames;  // at 1/60 s
        float degrees;
    };
    // Each frame is a sixth of a turn.
    const Case cases[] = {{1, 60.0f}, {2, 120.0f}, {3, 180.0f}, {6, 360.0f}, {7, 420.0f}};
    int stepped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // Case frames are totals, so only the difference is stepped: 1, 1, 1, 3, 1.
        Step(c.frames - stepped);
        stepped = c.frames;
        EXPECT_TRUE(SameRotation(rolling->GetTransform().LocalRotation(),
                                 Engine::Math::Euler(0.0f, 0.0f, c.degrees)));
    }
    EXPECT_TRUE(Near(body->GetTransform().LocalPosition(), AUTHORED_BODY));
    EXPECT_FALSE(drill->IsMoving());
}

TEST_F(DrillTest, StartAnimationShowsAndPlacesTheBodyForOneSecond) {
    // Hidden first, so the check below shows that StartAnimation turns it on.
    body->SetActive(false);
    drill->StartAnimation({2.0f, 0.0f, -1.0f});
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_TRUE(Near(drill->GetTransform().LocalPosition(), {2.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(Near(body->GetTransform().LocalPosition(), Drill::MOVE_START_POSITION));
    EXPECT_TRUE(drill->IsMoving());
    Step(3, 0.25);
    EXPECT_TRUE(drill->IsMoving());
    // The two ends are the same place, so the move keeps the body still.
    EXPECT_TRUE(Near(body->GetTransform().LocalPosition(), Drill::MOVE_END_POSITION));
    // The fourth frame brings the total from 0.75 s to 1 s.
    Step(1, 0.25);
    EXPECT_FALSE(drill->IsMoving());
}

TEST_F(DrillTest, EndAnimationHidesTheBodyOnlyWhileItMoves) {
    struct Case {
        const char* name;
        int framesBeforeEnd;  // of 0.25 s
        bool bodyVisible;
    };
    const Case cases[] = {{"during the move", 2, false}, {"after the move", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the body hidden, so the second relies on this call to show it
        // again.
        drill->StartAnimation(glm::vec3(0.0f));
        Step(c.framesBeforeEnd, 0.25);
        drill->EndAnimation();
        EXPECT_EQ(body->ActiveSelf(), c.bodyVisible);
        Step(4, 0.25);
    }
}

TEST_F(DrillTest, AnUnwiredDrillWarnsAndStillRuns) {
    // Capturing starts before the component is added, because the warning is logged during
    // AddComponent rather than on a step.
    Engine::LogCapture log;
    auto* bare = Make("BareDrill")->AddComponent<Drill>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no body"));
    bare->StartAnimation(glm::vec3(1.0f));
    bare->EndAnimation();
    Step(2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

class PoleScalerTest : public Testing::RuntimeTest {
protected:
    PoleScalerTest() {
        pole = Make("Pole");
        // A scale other than 1 tells replacing from multiplying, which would end at 2.
        pole->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        scaler = pole->AddComponent<PoleScaler>();
    }
    float Height() const { return pole->GetTransform().LocalScale().y; }

    Engine::SceneObject* pole = nullptr;
    PoleScaler* scaler = nullptr;
};

TEST_F(PoleScalerTest, GrowsFromHalfHeightInAThirdOfASecondThenReports) {
    // The first step runs at once with the current frame's time; frames of 0.125 s follow.
    Step(1, 0.125);
    int finished = 0;
    scaler->Initialize([&] { ++finished; });
    // Growth takes 0.3 s from 0.5 to 1: 0.125 s gives 0.708, 0.25 s gives 0.917, and 0.375 s is
    // past the end and stays at 1.
    const std::vector<float> heights{0.5f + 0.5f * (0.125f / 0.3f), 0.5f + 0.5f * (0.25f / 0.3f),
                                     1.0f};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            Step(1, 0.125);
        }
        EXPECT_NEAR(Height(), heights[i], 1e-4f);
        EXPECT_EQ(finished, 0);
    }
    // The old scale is replaced, not multiplied.
    EXPECT_TRUE(Near(pole->GetTransform().LocalScale(), glm::vec3(1.0f)));
    // The callback comes one frame after full height is reached.
    Step(1, 0.125);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scaler->RunningSequenceCount(), 0);
    Step(3, 0.125);
    EXPECT_EQ(finished, 1);
}

TEST_F(PoleScalerTest, StartsAtHalfHeightBeforeAnyTimePasses) {
    scaler->Initialize(nullptr);
    EXPECT_TRUE(Near(pole->GetTransform().LocalScale(), {1.0f, 0.5f, 1.0f}));
}

TEST_F(PoleScalerTest, WithoutACallbackItEndsQuietly) {
    Engine::LogCapture log;
    scaler->Initialize(nullptr);
    Step(30);
    EXPECT_FLOAT_EQ(Height(), 1.0f);
    EXPECT_EQ(scaler->RunningSequenceCount(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(PoleScalerTest, InitializingAgainRestartsTheGrowth) {
    int finished = 0;
    scaler->Initialize([&] { ++finished; });
    Step(1, 0.125);
    // Adds 10 instead of 1, so the total tells which callbacks ran: 11 would mean both.
    scaler->Initialize([&] { finished += 10; });
    EXPECT_NEAR(Height(), 0.5f + 0.5f * (0.125f / 0.3f), 1e-4f);
    EXPECT_EQ(scaler->RunningSequenceCount(), 1);
    Step(10, 0.125);
    EXPECT_EQ(finished, 10);  // only the second growth reports
}
