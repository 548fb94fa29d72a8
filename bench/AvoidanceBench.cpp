#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "pathfinding/OrcaSimulator.h"

namespace {

// The crowded match's enemies as the avoidance sees them: small discs about two to a square
// unit, so that every agent has twenty-odd others in range and a full list of the nearest.
constexpr int DENSE_AGENTS = 3000;
constexpr float DENSE_WIDTH = 41.0f;
constexpr float DENSE_DEPTH = 36.0f;
constexpr float DENSE_GOAL_Z = 40.0f;
constexpr float DENSE_RADIUS = 0.14f;
constexpr float DENSE_SPEED = 2.5f;
constexpr float DENSE_STEP = 1.0f / 60.0f;
// Steps from one start before it is laid out afresh (untimed), so the crowd never piles up at
// the goal line.
constexpr int DENSE_WINDOW = 240;

std::vector<glm::vec2> DenseStart() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, DENSE_WIDTH);
    std::uniform_real_distribution<float> z(0.0f, DENSE_DEPTH);
    std::vector<glm::vec2> positions(DENSE_AGENTS);
    for (glm::vec2& p : positions) {
        p = {x(random), z(random)};
    }
    return positions;
}

// Every agent heads straight for the goal line ahead of it.
glm::vec2 DensePreferred(const glm::vec2& position) {
    const float ahead = DENSE_GOAL_Z - position.y;
    return {0.0f, std::clamp(ahead / DENSE_STEP, -DENSE_SPEED, DENSE_SPEED)};
}

// One avoidance step of the dense crowd: the agents handed over afresh, as the Pathfinder does,
// and their new velocities chosen.
void BM_AvoidanceDenseCrowd(benchmark::State& state) {
    const std::vector<glm::vec2> start = DenseStart();
    Pathfinding::OrcaSimulator simulator;
    std::vector<Pathfinding::OrcaAgent> agents;
    const auto reset = [&] {
        agents.assign(start.size(), Pathfinding::OrcaAgent());
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i].position = start[i];
            agents[i].radius = DENSE_RADIUS;
            agents[i].maxSpeed = DENSE_SPEED;
        }
    };
    reset();
    // How far along toward the goal line the crowd is, on average.
    const auto meanZ = [&] {
        float sum = 0.0f;
        for (const Pathfinding::OrcaAgent& agent : agents) {
            sum += agent.position.y;
        }
        return sum / static_cast<float>(agents.size());
    };
    const float startZ = meanZ();
    int steps = 0;
    for (auto _ : state) {
        if (steps++ == DENSE_WINDOW) {
            state.PauseTiming();
            reset();
            steps = 1;
            state.ResumeTiming();
        }
        simulator.Clear();
        for (Pathfinding::OrcaAgent& agent : agents) {
            agent.preferredVelocity = DensePreferred(agent.position);
            simulator.AddAgent(agent);
        }
        simulator.Step(DENSE_STEP);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i] = simulator.Agent(static_cast<int>(i));
        }
    }
    if (!(meanZ() > startZ)) {
        state.SkipWithError("the crowd did not move toward the goal line");
    }
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * DENSE_AGENTS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AvoidanceDenseCrowd)->Unit(benchmark::kMicrosecond)->Iterations(2 * DENSE_WINDOW);
