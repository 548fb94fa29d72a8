/*
 * Checks the velocity solver against brute-force sampling, then runs whole groups through the
 * simulator and measures how they move. Simulate carries most of the group tests: it takes a
 * Scenario, passes its agents through Clear, AddAgent and Step once per step, and returns an
 * Outcome. An arrival step of -1 there means the group did not get to its goals in the steps
 * given. The wall test has its own loop, because its agent keeps a fixed preferred velocity and
 * has no goal.
 */
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "pathfinding/OrcaLinearProgram.h"
#include "pathfinding/OrcaSimulator.h"

using Pathfinding::OrcaAgent;
using Pathfinding::OrcaSettings;
using Pathfinding::OrcaSimulator;
using Pathfinding::Orca::Line;

namespace {

constexpr float DT = 1.0f / 60.0f;

// How far v is on the forbidden side of the line (negative: inside).
float Violation(const Line& line, const glm::vec2& v) {
    // The direction has unit length in these tests, so the determinant is a distance. For the line
    // through (1, 0) with direction (0, -1), v = (0, 0) gives 1: the origin misses "x at least 1"
    // by 1.
    return Pathfinding::Orca::Det(line.direction, line.point - v);
}

struct Scenario {
    std::vector<OrcaAgent> agents;
    // Parallel to agents: goals[i] belongs to agents[i], so this must be at least as long.
    std::vector<glm::vec2> goals;
    OrcaSettings settings;
};

struct Outcome {
    float worstOverlap = 0.0f;  // largest amount by which two discs overlapped
    int arrivedAtStep = -1;     // first step with every agent within 0.05 of its goal
    std::vector<OrcaAgent> agents;
};

// Steps the agents toward their goals the way the followers drive the simulator: the agent list
// is rebuilt every step from the state the last one left.
Outcome Simulate(Scenario scenario, int steps) {
    OrcaSimulator simulator;
    simulator.SetSettings(scenario.settings);
    Outcome outcome;
    // The scenario came in by value, so the agents are moved in a private copy and a caller can
    // run the same scenario twice.
    std::vector<OrcaAgent>& agents = scenario.agents;
    for (int step = 0; step < steps; ++step) {
        simulator.Clear();
        bool arrived = true;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec2 offset = scenario.goals[i] - agents[i].position;
            const float distance = glm::length(offset);
            // Arrival is judged before the step, so a result of n means n completed steps, and an
            // arrival during the very last step goes unrecorded.
            arrived = arrived && distance < 0.05f;
            // Near the goal the speed drops so that one step lands on it instead of overshooting:
            // at distance 0.01 the limit is 0.01 * 60 = 0.6, and 0.6 for 1/60 s covers just 0.01.
            // The zero case below avoids 0 / 0.
            const float speed = std::min(agents[i].maxSpeed, distance / DT);
            agents[i].preferredVelocity = distance > 0.0f ? offset * (speed / distance) : offset;
            simulator.AddAgent(agents[i]);
        }
        if (arrived && outcome.arrivedAtStep < 0) {
            outcome.arrivedAtStep = step;
        }
        simulator.Step(DT);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            // Indices follow the order of the AddAgent calls, so each agent returns to its own
            // slot with the velocity the next step starts from.
            agents[i] = simulator.Agent(static_cast<int>(i));
        }
        // Pairs are measured after everyone has moved. Two discs of radius 0.3 with centres 0.5
        // apart have a gap of -0.1, which is an overlap of 0.1.
        for (std::size_t i = 0; i < agents.size(); ++i) {
            for (std::size_t j = i + 1; j < agents.size(); ++j) {
                const float gap = glm::distance(agents[i].position, agents[j].position) -
                                  agents[i].radius - agents[j].radius;
                outcome.worstOverlap = std::max(outcome.worstOverlap, -gap);
            }
        }
    }
    outcome.agents = agents;
    return outcome;
}

OrcaAgent Disc(const glm::vec2& position, float radius = 0.3f, float maxSpeed = 1.0f) {
    OrcaAgent agent;
    agent.position = position;
    agent.radius = radius;
    agent.maxSpeed = maxSpeed;
    return agent;
}

}  // namespace

TEST(OrcaLinearProgramTest, FeasibleLinesGiveTheNearestPermittedVelocity) {
    // Random half-planes that all leave room around the origin, random preferred velocities: the
    // answer must keep every line and the speed disc, and no permitted velocity on a fine polar
    // grid may lie closer to the preferred one.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Engine::Math::PI);
    std::vector<Line> scratch;
    const float maxSpeed = 2.0f;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Line> lines(static_cast<std::size_t>(1 + trial % 6));
        for (Line& line : lines) {
            const float a = angle(random);
            line.direction = glm::vec2(std::cos(a), std::sin(a));
            const glm::vec2 inward(-line.direction.y, line.direction.x);
            // The permitted side is to the left of the direction. Moving the point 0.1 to 1.0
            // against inward leaves the origin inside by that distance; the shift along the
            // direction does not move the line itself.
            line.point =
                -inward * (0.1f + 0.9f * std::fabs(unit(random))) + line.direction * unit(random);
        }
        const glm::vec2 preferred(3.0f * unit(random), 3.0f * unit(random));
        const glm::vec2 v =
            Pathfinding::Orca::SolveVelocity(lines, 0, maxSpeed, preferred, scratch);
        ASSERT_LE(glm::length(v), maxSpeed + 1.0e-4f);
        for (const Line& line : lines) {
            ASSERT_LE(Violation(line, v), 1.0e-4f) << "trial " << trial;
        }
        const float best = glm::distance(v, preferred);
        // Radii go in steps of 0.05 and angles in steps of 2 degrees. At r = 0 the sample is the
        // origin, which every line permits, so no trial passes without a comparison.
        for (int r = 0; r <= 40; ++r) {
            for (int s = 0; s < 180; ++s) {
                const float a = static_cast<float>(s) * 2.0f * Engine::Math::PI / 180.0f;
                const glm::vec2 sample = (maxSpeed * static_cast<float>(r) / 40.0f) *
                                         glm::vec2(std::cos(a), std::sin(a));
                bool permitted = true;
                for (const Line& line : lines) {
                    permitted = permitted && Violation(line, sample) <= 0.0f;
                }
                if (permitted) {
                    ASSERT_GE(glm::distance(sample, preferred), best - 1.0e-3f)
                        << "trial " << trial;
                }
            }
        }
    }
}

TEST(OrcaLinearProgramTest, ConflictingLinesShareTheViolationButHardLinesHold) {
    // "x at least 1" against "x at most -1": no velocity keeps both.
    const Line atLeastOne{{1.0f, 0.0f}, {0.0f, -1.0f}};
    const Line atMostMinusOne{{-1.0f, 0.0f}, {0.0f, 1.0f}};
    std::vector<Line> scratch;
    const std::vector<Line> lines = {atLeastOne, atMostMinusOne};
    // With no hard lines the excess is split evenly: the lines are missed by 1 - x and x + 1,
    // which are equal at x = 0, although the preferred x is 1.5. Neither line limits y.
    const glm::vec2 soft =
        Pathfinding::Orca::SolveVelocity(lines, 0, 2.0f, glm::vec2(1.5f, 0.0f), scratch);
    EXPECT_NEAR(soft.x, 0.0f, 1.0e-4f);  // both broken by 1
    // The second argument counts the hard lines at the front of the list, so the order of the
    // lines matters.
    const glm::vec2 hard =
        Pathfinding::Orca::SolveVelocity(lines, 1, 2.0f, glm::vec2(1.5f, 0.0f), scratch);
    EXPECT_GE(hard.x, 1.0f - 1.0e-4f);  // the first is a wall: it holds
}

TEST(OrcaSimulatorTest, HeadOnPairPassesWithoutTouching) {
    Scenario scenario;
    scenario.agents = {Disc({-4.0f, 0.0f}), Disc({4.0f, 0.0f})};
    scenario.goals = {{4.0f, 0.0f}, {-4.0f, 0.0f}};
    const Outcome outcome = Simulate(scenario, 900);
    EXPECT_LT(outcome.worstOverlap, 1.0e-3f);
    EXPECT_GE(outcome.arrivedAtStep, 0);
}

// Agents evenly spaced on a ring, each heading for the opposite point.
Scenario Ring(int count, float agentRadius) {
    Scenario scenario;
    for (int i = 0; i < count; ++i) {
        const float a =
            static_cast<float>(i) * (360.0f / static_cast<float>(count)) * Engine::Math::DEG_TO_RAD;
        const glm::vec2 on(std::cos(a), std::sin(a));
        scenario.agents.push_back(Disc(3.0f * on, agentRadius));
        scenario.goals.push_back(-3.0f * on);
    }
    return scenario;
}

TEST(OrcaSimulatorTest, SymmetricRingsDoNotDeadlock) {
    struct Case {
        int count;
        float radius;
    };
    // Twelve agents of radius 0.6 start with neighbouring centres about 1.55 apart, not far above
    // the 1.2 at which they touch.
    for (const Case c : {Case{5, 0.3f}, Case{5, 0.6f}, Case{8, 0.3f}, Case{12, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << c.count << " agents of radius " << c.radius);
        const Outcome outcome = Simulate(Ring(c.count, c.radius), 2400);
        EXPECT_LT(outcome.worstOverlap, 1.0e-3f);
        EXPECT_GE(outcome.arrivedAtStep, 0);
    }
    // The case the bias is for: without it the eight close up at the centre and stand for good.
    Scenario unbiased = Ring(8, 0.3f);
    unbiased.settings.symmetryBiasDegrees = 0.0f;
    unbiased.settings.blockedTurnDegrees = 0.0f;
    EXPECT_LT(Simulate(unbiased, 2400).arrivedAtStep, 0);
}

TEST(OrcaSimulatorTest, LockedAgentStandsAndIsWalkedAround) {
    Scenario scenario;
    scenario.agents = {Disc({0.0f, 0.0f}), Disc({-3.0f, 0.0f})};
    scenario.agents[0].locked = true;
    // The locked agent's goal is its own position, so it counts as arrived from the start and the
    // walker alone decides arrivedAtStep. The walker's straight line runs through the locked disc.
    scenario.goals = {{0.0f, 0.0f}, {3.0f, 0.0f}};
    const Outcome outcome = Simulate(scenario, 600);
    EXPECT_EQ(outcome.agents[0].position, glm::vec2(0.0f));
    EXPECT_LT(outcome.worstOverlap, 1.0e-3f);
    EXPECT_GE(outcome.arrivedAtStep, 0);
}

TEST(OrcaSimulatorTest, WallsStopTheCentreAndLetItSlide) {
    OrcaSimulator simulator;
    OrcaAgent agent = Disc({0.0f, 0.0f});
    float furthestX = 0.0f;
    for (int step = 0; step < 240; ++step) {
        agent.preferredVelocity = glm::normalize(glm::vec2(1.0f, 1.0f));
        simulator.Clear();
        simulator.AddAgent(agent);
        // The wall bounds the centre, not the disc's edge: with radius 0.3 an edge limit would
        // stop the agent at x = 0.2, while the test wants more than 0.45.
        simulator.AddWall({0.5f, 0.0f}, {1.0f, 0.0f});  // nothing beyond x = 0.5
        simulator.Step(DT);
        agent = simulator.Agent(0);
        furthestX = std::max(furthestX, agent.position.x);
    }
    EXPECT_LE(furthestX, 0.5f);
    EXPECT_GT(agent.position.x, 0.45f);
    // On the diagonal at speed 1, y grows by about 0.71 per second, so 4 seconds give about 2.8 if
    // the wall takes away only the x part.
    EXPECT_GT(agent.position.y, 2.0f);  // it kept going along the wall
}

TEST(OrcaSimulatorTest, RepeatRunsAreBitForBitIdentical) {
    Scenario scenario;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-4.0f, 4.0f);
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows, one unit apart: agent 39 starts at (3.5, 2.0). The goals are
        // drawn independently and may lie closer than two radii, so arrival is not asserted.
        const glm::vec2 at(static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2.0f);
        scenario.agents.push_back(Disc(at, 0.2f, 1.5f));
        scenario.goals.emplace_back(spread(random), spread(random));
    }
    // With 39 others around, a limit of 6 forces a choice of neighbours, which must come out the
    // same in both runs.
    scenario.settings.maxNeighbours = 6;
    const Outcome first = Simulate(scenario, 400);
    const Outcome second = Simulate(scenario, 400);
    ASSERT_EQ(first.agents.size(), second.agents.size());
    for (std::size_t i = 0; i < first.agents.size(); ++i) {
        // Bytes are compared because == would accept 0.0 against -0.0.
        EXPECT_EQ(
            std::memcmp(&first.agents[i].position, &second.agents[i].position, sizeof(glm::vec2)),
            0);
        EXPECT_EQ(
            std::memcmp(&first.agents[i].velocity, &second.agents[i].velocity, sizeof(glm::vec2)),
            0);
    }
    EXPECT_LT(first.worstOverlap, 0.01f);
}
