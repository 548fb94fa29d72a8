/*
 * Walks groups of followers across small boards frame by frame and checks that they keep apart,
 * stay on walkable cells, arrive, and do so reproducibly. The fixture makes each agent together
 * with its goal object and records both, so overlap can be measured over the current crowd and
 * Clear can take everything down. Each pass builds the board, then the simulator, then the agents,
 * and reads its results before Clear destroys the objects they come from. The two crowd tests
 * compare recorded positions bit for bit, between two equal runs and between short and long
 * frames.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "pathfinding/DestinationSetter.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::DestinationSetter;
using Pathfinding::LocalAvoidanceSimulator;
using Pathfinding::PathFollower;

namespace {

constexpr float DT = 1.0f / 60.0f;

// A 17 x 20 board in the spirit of the game's: open floor with a few holes, a goal row near the
// bottom, two start cells near the top.
std::vector<std::string> CrowdBoard() {
    // The strings run from the top row down, so cell row y sits at index 19 - y: the goal row 2 is
    // rows[17]. '#' is open floor and '.' is closed.
    std::vector<std::string> rows(20, std::string(17, '.'));
    const auto open = [&rows](int x, int y) { rows[static_cast<std::size_t>(19 - y)][x] = '#'; };
    for (int y = 3; y < 20; ++y) {
        for (int x = 1; x < 16; ++x) {
            open(x, y);
        }
    }
    for (int x = 3; x < 14; ++x) {
        open(x, 2);
    }
    // Punched last, since the loops above would open these cells again.
    for (const glm::ivec2 hole : {glm::ivec2(4, 8), glm::ivec2(5, 8), glm::ivec2(11, 8),
                                  glm::ivec2(12, 8), glm::ivec2(8, 12), glm::ivec2(8, 5)}) {
        rows[static_cast<std::size_t>(19 - hole.y)][hole.x] = '.';
    }
    return rows;
}

}  // namespace

class LocalAvoidanceTest : public Testing::PathfindingTest {
protected:
    LocalAvoidanceSimulator& MakeSimulator() {
        Engine::SceneObject* object = Make("LocalAvoidance");
        _created.push_back(object);
        return *object->AddComponent<LocalAvoidanceSimulator>();
    }
    PathFollower& MakeAgent(const glm::vec3& at, const glm::vec3& goal, float radius) {
        Engine::SceneObject* target = Make("Goal");
        target->GetTransform().SetPosition(goal);
        Engine::SceneObject* object = Make("Agent");
        object->GetTransform().SetPosition(at);
        _created.push_back(target);
        _created.push_back(object);
        auto* follower = object->AddComponent<PathFollower>();
        follower->maxSpeed = 2.5f;
        follower->radius = radius;
        object->AddComponent<DestinationSetter>()->SetTarget(target);
        _agents.push_back(follower);
        return *follower;
    }
    // The largest amount by which two agents overlap right now.
    float WorstOverlap() const {
        // Starting at 0 makes agents that stand apart count as no overlap. Two of radius 0.3 with
        // centres 0.5 apart have a gap of -0.1, so 0.1 is returned. Height is left out.
        float worst = 0.0f;
        for (std::size_t i = 0; i < _agents.size(); ++i) {
            for (std::size_t j = i + 1; j < _agents.size(); ++j) {
                const glm::vec3 a = _agents[i]->GetTransform().Position();
                const glm::vec3 b = _agents[j]->GetTransform().Position();
                const float gap =
                    std::hypot(a.x - b.x, a.z - b.z) - _agents[i]->radius - _agents[j]->radius;
                worst = std::max(worst, -gap);
            }
        }
        return worst;
    }
    // Allows several boards within one test body. The pathfinder goes as well, and a frame is
    // stepped before anything new is made. References to the simulator or to agents of this pass
    // must not be used afterwards.
    void Clear() {
        for (Engine::SceneObject* object : _created) {
            Rt().Destroy(object);
        }
        Rt().Destroy(&_pathfinder->Object());
        _created.clear();
        _agents.clear();
        Step(1, DT);
    }

    std::vector<Engine::SceneObject*> _created;
    std::vector<PathFollower*> _agents;
};

TEST_F(LocalAvoidanceTest, HeadOnFollowersPassEachOtherOnlyWhileTheSimulatorIsOn) {
    for (const bool avoiding : {true, false}) {
        SCOPED_TRACE(avoiding ? "simulator on" : "simulator off");
        MakeBoard({"###########", "###########", "###########"});
        LocalAvoidanceSimulator& simulator = MakeSimulator();
        simulator.SetEnabled(avoiding);
        MakeAgent(Centre(0, 1), Centre(10, 1), 0.3f);
        MakeAgent(Centre(10, 1), Centre(0, 1), 0.3f);
        float worst = 0.0f;
        // 600 frames are 10 s. With columns 0.866 apart the way is 8.66 long, about 3.5 s at full
        // speed, which leaves time for a detour.
        for (int frame = 0; frame < 600; ++frame) {
            Step(1, DT);
            // Measured after each frame, as the overlap is gone again once the two have passed.
            worst = std::max(worst, WorstOverlap());
        }
        if (avoiding) {
            EXPECT_LT(worst, 0.01f);
            EXPECT_EQ(simulator.LastAgentCount(), 2);
        } else {
            // Centres that coincide overlap by 0.6. Closing at up to 2 * 2.5 / 60 = 0.083 a frame,
            // the two are within 0.042 of each other on some frame, so about 0.56 is seen.
            EXPECT_GT(worst, 0.5f);  // they walk straight through each other
        }
        EXPECT_TRUE(_agents[0]->ReachedDestination());
        EXPECT_TRUE(_agents[1]->ReachedDestination());
        Clear();
    }
}

TEST_F(LocalAvoidanceTest, CrowdOfTenKeepsApartStaysInsideAndRepeatsBitForBit) {
    const auto run = [this](float& worstOverlap, int& arrived) {
        MakeBoard(CrowdBoard());
        MakeSimulator();
        // Five to a start cell on a ring of radius 0.25, the left group bound for the right
        // half of the goal row and the other way round, so the streams cross.
        const glm::ivec2 starts[2] = {{5, 17}, {11, 17}};
        for (int i = 0; i < 10; ++i) {
            const glm::vec3 centre = Centre(starts[i / 5].x, starts[i / 5].y);
            // Neighbours on the ring are 2 * 0.25 * sin(36 degrees) = 0.294 apart, more than two
            // radii of 0.12, so nobody starts in an overlap.
            const float a = static_cast<float>(i % 5) * 72.0f * Engine::Math::DEG_TO_RAD;
            const glm::vec3 at = centre + 0.25f * glm::vec3(std::cos(a), 0.0f, std::sin(a));
            // Goals are distinct cells, columns 8 to 12 for the left group and 3 to 7 for the
            // right. Agent 7 starts at (11, 17) and heads for (5, 2).
            const int goalX = i < 5 ? 8 + i : 3 + (i - 5);
            MakeAgent(at, Centre(goalX, 2), 0.12f);
        }
        // Cells that close during the walk, as shots would close them; skipped when taken.
        const glm::ivec2 shots[] = {{8, 10}, {7, 9}, {9, 9}, {8, 15}, {6, 6}, {10, 6}};
        std::vector<glm::vec3> trajectory;
        worstOverlap = 0.0f;
        for (int step = 0; step < 1000; ++step) {
            // True at steps 40, 120, 200, 280, 360 and 440, once for each entry of shots; the
            // second condition keeps the index inside the array.
            if (step % 80 == 40 && step / 80 < 6) {
                const glm::ivec2 cell = shots[step / 80];
                // Closing a cell under an agent would break the walkable check below. With centres
                // 1 apart a cell's corner lies about 0.58 from its centre, so 0.8 leaves room for
                // the radius of 0.12 too.
                const bool taken = std::any_of(_agents.begin(), _agents.end(), [&](auto* agent) {
                    return glm::distance(agent->GetTransform().Position(), Centre(cell.x, cell.y)) <
                           0.8f;
                });
                if (!taken) {
                    // The pathfinder's graph refuses changes outside a work item, so the closure
                    // is queued. The cell is captured by value because the item may run after this
                    // block has ended.
                    _pathfinder->AddWorkItem(
                        [this, cell] { Graph().SetWalkableAt(cell.x, cell.y, false); });
                }
            }
            Step(1, DT);
            worstOverlap = std::max(worstOverlap, WorstOverlap());
            for (PathFollower* agent : _agents) {
                const glm::vec3 p = agent->GetTransform().Position();
                // Not an ASSERT, which returns without a value and so does not compile in a lambda
                // that returns the trajectory.
                EXPECT_TRUE(Graph().IsWalkablePosition(p)) << "step " << step;
                trajectory.push_back(p);
            }
        }
        // Has to be counted before Clear, which destroys the agents asked here.
        arrived = static_cast<int>(std::count_if(_agents.begin(), _agents.end(), [](auto* agent) {
            return agent->ReachedDestination();
        }));
        Clear();
        return trajectory;
    };
    float worst = 0.0f;
    int arrived = 0;
    const std::vector<glm::vec3> first = run(worst, arrived);
    EXPECT_LT(worst, 0.01f);
    EXPECT_EQ(arrived, 10);
    float again = 0.0f;
    int arrivedAgain = 0;
    const std::vector<glm::vec3> second = run(again, arrivedAgain);
    // Fatal on a mismatch, since memcmp reads first.size() elements from both. Comparing bytes is
    // stricter than ==: even 0.0 and -0.0 differ.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
}

TEST_F(LocalAvoidanceTest, AThirdOfASecondIsWalkedAsTenStepsOfAThirtieth) {
    // Steering and avoidance are tuned for steps of a frame; one long step of them made agents
    // circle their waypoints. The crowd of the test above, without closures, walked in frames of
    // 1/30 s and of 1/3 s: after every 1/3 s both stand on the same spot to the bit.
    const auto run = [this](int framesPerThird, double dt) {
        MakeBoard(CrowdBoard());
        MakeSimulator();
        const glm::ivec2 starts[2] = {{5, 17}, {11, 17}};
        for (int i = 0; i < 10; ++i) {
            const glm::vec3 centre = Centre(starts[i / 5].x, starts[i / 5].y);
            const float a = static_cast<float>(i % 5) * 72.0f * Engine::Math::DEG_TO_RAD;
            const glm::vec3 at = centre + 0.25f * glm::vec3(std::cos(a), 0.0f, std::sin(a));
            MakeAgent(at, Centre(i < 5 ? 8 + i : 3 + (i - 5), 2), 0.12f);
        }
        std::vector<glm::vec3> trajectory;
        // 45 thirds are 15 s. One sample of ten agents per third gives 450 points whatever the
        // frame length, so equal indices mean equal times.
        for (int third = 0; third < 45; ++third) {
            Step(framesPerThird, dt);
            for (const PathFollower* agent : _agents) {
                trajectory.push_back(agent->GetTransform().Position());
            }
        }
        const auto arrived = std::count_if(_agents.begin(), _agents.end(),
                                           [](auto* agent) { return agent->ReachedDestination(); });
        // Two crowds that never moved would agree as well, so arrival is asked for separately.
        EXPECT_EQ(arrived, 10) << "frames of " << dt << " s";
        Clear();
        return trajectory;
    };
    const std::vector<glm::vec3> inThirtieths = run(10, 1.0 / 30.0);
    // One long frame has to end where ten short ones do; steering that took it as a single step
    // would leave the agents elsewhere.
    const std::vector<glm::vec3> inThirds = run(1, 1.0 / 3.0);
    ASSERT_EQ(inThirtieths.size(), inThirds.size());
    EXPECT_EQ(
        std::memcmp(inThirtieths.data(), inThirds.data(), inThirtieths.size() * sizeof(glm::vec3)),
        0);
}
