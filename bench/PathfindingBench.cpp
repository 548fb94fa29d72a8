#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "pathfinding/GridSearch.h"
#include "pathfinding/HexGridGraph.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/OrcaSimulator.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/Pathfinder.h"

#ifdef GLASSFALL_HAVE_DETOUR
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#endif

namespace {

constexpr int BOARD = 32;
constexpr int AGENTS = 1000;
constexpr float STEP = 1.0f / 60.0f;
constexpr float RADIUS = 0.3f;
constexpr float SPEED = 2.5f;
constexpr float NEIGHBOUR_DISTANCE = 2.0f;
// Each crowd benchmark replays the same first four seconds from the start, over and over.
constexpr int WINDOW = 240;

// One search from the middle of the top row to 15 targets along the bottom edge of an open
// board of `rows` x `rows` cells: the search itself, as the Pathfinder runs it for a queued
// search. The cost should grow with the cells: `per_cell` (time per cell) stays flat as the board
// grows.
void BM_MultiTargetSearch(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Pathfinding::HexGridGraph graph(rows, rows);
    graph.SetAllWalkable(true);
    const glm::vec3 start = graph.CellCentre(rows / 2, rows - 1);
    std::vector<glm::vec3> targets;
    const int first = std::max(0, rows / 2 - 7);
    for (int x = first; x < std::min(rows, first + 15); ++x) {
        targets.push_back(graph.CellCentre(x, 0));
    }
    Pathfinding::GridSearch search;
    std::vector<std::vector<glm::vec3>> paths;
    std::size_t points = 0;
    for (auto _ : state) {
        search.FindPaths(graph, start, targets, paths);
        if (paths.size() != targets.size() || paths[0].empty()) {
            state.SkipWithError("the search found no path to the targets");
            break;
        }
        points = paths.size() * paths[0].size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * rows * rows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A thousand agents, one to a cell of the 32 x 32 board (a few cells stay empty), each bound for
// the mirror point through the board's centre, so that every agent meets the crowd head-on.
struct CrowdStart {
    std::vector<glm::vec2> positions;
    std::vector<glm::vec2> goals;
};

CrowdStart MakeCrowdStart() {
    const Pathfinding::HexGridGraph graph(BOARD, BOARD);
    std::vector<int> cells(static_cast<std::size_t>(graph.NodeCount()));
    for (int i = 0; i < graph.NodeCount(); ++i) {
        cells[static_cast<std::size_t>(i)] = i;
    }
    std::mt19937 random(5);
    std::shuffle(cells.begin(), cells.end(), random);
    std::uniform_real_distribution<float> jitter(-0.1f, 0.1f);
    const glm::vec3 far = graph.CellCentre(BOARD - 1, BOARD - 1);
    const glm::vec2 middle(0.5f * far.x, 0.5f * (far.z + 0.5f));
    CrowdStart start;
    for (int i = 0; i < AGENTS; ++i) {
        const glm::vec3 c = graph.NodePosition(cells[static_cast<std::size_t>(i)]);
        const glm::vec2 p(c.x + jitter(random), c.z + jitter(random));
        start.positions.push_back(p);
        start.goals.push_back(2.0f * middle - p);
    }
    return start;
}

glm::vec2 Preferred(const glm::vec2& position, const glm::vec2& goal) {
    const glm::vec2 offset = goal - position;
    const float distance = glm::length(offset);
    const float speed = std::min(SPEED, distance / STEP);
    return distance > 0.0f ? offset * (speed / distance) : glm::vec2(0.0f);
}

// Our simulator, fed the way the Pathfinder feeds it: the agent list is rebuilt every step.
class OrcaCrowd {
public:
    explicit OrcaCrowd(const CrowdStart& start) : _start(start) {
        Pathfinding::OrcaSettings settings;
        settings.neighbourDistance = NEIGHBOUR_DISTANCE;
        settings.maxNeighbours = 10;
        settings.timeHorizon = 2.0f;
        _simulator.SetSettings(settings);
        Reset();
    }
    void Reset() {
        _agents.assign(_start.positions.size(), Pathfinding::OrcaAgent());
        for (std::size_t i = 0; i < _agents.size(); ++i) {
            _agents[i].position = _start.positions[i];
            _agents[i].radius = RADIUS;
            _agents[i].maxSpeed = SPEED;
        }
    }
    void Step() {
        _simulator.Clear();
        for (std::size_t i = 0; i < _agents.size(); ++i) {
            _agents[i].preferredVelocity = Preferred(_agents[i].position, _start.goals[i]);
            _simulator.AddAgent(_agents[i]);
        }
        _simulator.Step(STEP);
        for (std::size_t i = 0; i < _agents.size(); ++i) {
            _agents[i] = _simulator.Agent(static_cast<int>(i));
        }
    }
    float MeanDistanceToGoal() const {
        float sum = 0.0f;
        for (std::size_t i = 0; i < _agents.size(); ++i) {
            sum += glm::distance(_agents[i].position, _start.goals[i]);
        }
        return sum / static_cast<float>(_agents.size());
    }

private:
    const CrowdStart& _start;
    Pathfinding::OrcaSimulator _simulator;
    std::vector<Pathfinding::OrcaAgent> _agents;
};

// A crowd that ends no nearer its goals than it started has stepped nothing worth timing.
template <class Crowd>
bool CheckMoved(benchmark::State& state, const Crowd& crowd, float startDistance,
                const char* error) {
    if (crowd.MeanDistanceToGoal() < startDistance) {
        return true;
    }
    state.SkipWithError(error);
    return false;
}

// Steps the crowd once an iteration, starting it afresh (untimed) every WINDOW steps so the
// agents stay spread over the board instead of piling up at their goals.
template <class Crowd>
void RunCrowdSteps(benchmark::State& state, Crowd& crowd) {
    const float startDistance = crowd.MeanDistanceToGoal();
    int steps = 0;
    for (auto _ : state) {
        if (steps++ == WINDOW) {
            state.PauseTiming();
            crowd.Reset();
            steps = 1;
            state.ResumeTiming();
        }
        crowd.Step();
    }
    CheckMoved(state, crowd, startDistance, "the crowd did not move toward its goals");
    state.counters["mean_goal_distance"] = crowd.MeanDistanceToGoal();
}

void BM_OrcaStep1000Agents(benchmark::State& state) {
    const CrowdStart start = MakeCrowdStart();
    OrcaCrowd crowd(start);
    RunCrowdSteps(state, crowd);
}

#ifdef GLASSFALL_HAVE_DETOUR

// A navigation mesh of one rectangle from `low` to `high` (a thin slab in y), the board as
// DetourCrowd sees it in these comparisons; null when Detour refuses it.
dtNavMesh* MakeRectangleNavMesh(const float (&low)[3], const float (&high)[3]) {
    const float cell = 0.1f;
    const auto quantise = [&](float value, float base) {
        return static_cast<unsigned short>(std::lround((value - base) / cell));
    };
    // Counter-clockwise seen from above, as Recast's polygons are.
    const unsigned short x = quantise(high[0], low[0]);
    const unsigned short z = quantise(high[2], low[2]);
    const unsigned short verts[] = {0, 0, 0, 0, 0, z, x, 0, z, x, 0, 0};
    constexpr int NVP = 6;
    const unsigned short none = 0xffff;
    const unsigned short polys[NVP * 2] = {0,    1,    2,    3,    none, none,
                                           none, none, none, none, none, none};
    const unsigned short flags[] = {1};
    const unsigned char areas[] = {0};
    dtNavMeshCreateParams params{};
    params.verts = verts;
    params.vertCount = 4;
    params.polys = polys;
    params.polyFlags = flags;
    params.polyAreas = areas;
    params.polyCount = 1;
    params.nvp = NVP;
    params.walkableHeight = 2.0f;
    params.walkableRadius = RADIUS;
    params.walkableClimb = 0.5f;
    std::copy(low, low + 3, params.bmin);
    std::copy(high, high + 3, params.bmax);
    params.cs = cell;
    params.ch = cell;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return nullptr;
    }
    dtNavMesh* navMesh = dtAllocNavMesh();
    if (dtStatusFailed(navMesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(navMesh);
        return nullptr;
    }
    return navMesh;
}

// A DetourCrowd on one rectangle of navigation mesh, as both comparisons set it up: the agents'
// settings they share, and a way to take every agent off between runs.
class DetourRectangleCrowd {
public:
    DetourRectangleCrowd(const float (&low)[3], const float (&high)[3], int maxAgents) {
        _navMesh = MakeRectangleNavMesh(low, high);
        if (_navMesh == nullptr) {
            return;
        }
        _crowd = dtAllocCrowd();
        _ready = _crowd->init(maxAgents, RADIUS, _navMesh);
    }
    ~DetourRectangleCrowd() {
        dtFreeCrowd(_crowd);
        dtFreeNavMesh(_navMesh);
    }
    DetourRectangleCrowd(const DetourRectangleCrowd&) = delete;
    DetourRectangleCrowd& operator=(const DetourRectangleCrowd&) = delete;

    bool Ready() const { return _ready; }
    // Only when Ready.
    dtCrowd& Crowd() const { return *_crowd; }
    void RemoveAgents() {
        for (int i = 0; i < _crowd->getAgentCount(); ++i) {
            if (_crowd->getAgent(i)->active) {
                _crowd->removeAgent(i);
            }
        }
    }
    static dtCrowdAgentParams AgentParams(float maxAcceleration, unsigned char updateFlags) {
        dtCrowdAgentParams params{};
        params.radius = RADIUS;
        params.height = 1.0f;
        params.maxAcceleration = maxAcceleration;
        params.maxSpeed = SPEED;
        params.collisionQueryRange = NEIGHBOUR_DISTANCE;
        params.pathOptimizationRange = RADIUS * 30.0f;
        params.separationWeight = 0.0f;
        params.updateFlags = updateFlags;
        params.obstacleAvoidanceType = 0;
        params.queryFilterType = 0;
        return params;
    }

private:
    dtNavMesh* _navMesh = nullptr;
    dtCrowd* _crowd = nullptr;
    bool _ready = false;
};

// The same crowd in DetourCrowd, on a navigation mesh of one rectangle around the board, each
// agent asking for the same velocity every step (no path planning, as with ours).
class DetourScenario {
public:
    explicit DetourScenario(const CrowdStart& start)
        : _start(start),
          _detour(LOW, HIGH, AGENTS),
          _crowd(_detour.Ready() ? &_detour.Crowd() : nullptr) {
        if (_detour.Ready()) {
            Reset();
        }
    }

    bool Ready() const { return _detour.Ready(); }
    void Reset() {
        _detour.RemoveAgents();
        // Velocity changes at once, as ORCA's do.
        const dtCrowdAgentParams params =
            DetourRectangleCrowd::AgentParams(1000.0f, DT_CROWD_OBSTACLE_AVOIDANCE);
        for (const glm::vec2& p : _start.positions) {
            const float at[3] = {p.x, 0.0f, p.y};
            _crowd->addAgent(at, &params);
        }
    }
    void Step() {
        for (int i = 0; i < static_cast<int>(_start.positions.size()); ++i) {
            const dtCrowdAgent* agent = _crowd->getAgent(i);
            const glm::vec2 v = Preferred(glm::vec2(agent->npos[0], agent->npos[2]),
                                          _start.goals[static_cast<std::size_t>(i)]);
            const float velocity[3] = {v.x, 0.0f, v.y};
            _crowd->requestMoveVelocity(i, velocity);
        }
        _crowd->update(STEP, nullptr);
    }
    // How far the agents got, to show that the crowd really moved.
    float MeanDistanceToGoal() const {
        float sum = 0.0f;
        for (int i = 0; i < static_cast<int>(_start.positions.size()); ++i) {
            const dtCrowdAgent* agent = _crowd->getAgent(i);
            sum += glm::distance(glm::vec2(agent->npos[0], agent->npos[2]),
                                 _start.goals[static_cast<std::size_t>(i)]);
        }
        return sum / static_cast<float>(_start.positions.size());
    }

private:
    static constexpr float LOW[3] = {-1.0f, -0.1f, -1.0f};
    static constexpr float HIGH[3] = {28.5f, 0.1f, 33.0f};

    const CrowdStart& _start;
    DetourRectangleCrowd _detour;
    dtCrowd* _crowd;
};

void BM_DetourCrowdStep1000Agents(benchmark::State& state) {
    const CrowdStart start = MakeCrowdStart();
    DetourScenario crowd(start);
    if (!crowd.Ready()) {
        state.SkipWithError("could not build the Detour navigation mesh");
        return;
    }
    RunCrowdSteps(state, crowd);
}

// Each iteration starts both crowds afresh and steps each `steps` times, ours first, timed back
// to back: the seconds each took, summed over the iterations.
template <class Ours, class Theirs>
std::pair<double, double> TimeBackToBack(benchmark::State& state, Ours& ours, Theirs& theirs,
                                         int steps) {
    using Clock = std::chrono::steady_clock;
    ours.Reset();
    theirs.Reset();
    const float oursStart = ours.MeanDistanceToGoal();
    const float theirsStart = theirs.MeanDistanceToGoal();
    double oursSeconds = 0.0;
    double theirsSeconds = 0.0;
    for (auto _ : state) {
        ours.Reset();
        theirs.Reset();
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            ours.Step();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            theirs.Step();
        }
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (CheckMoved(state, ours, oursStart, "our crowd did not move toward its goals")) {
        CheckMoved(state, theirs, theirsStart, "DetourCrowd did not move toward its goals");
    }
    return {oursSeconds, theirsSeconds};
}

// Both simulators over the same window, timed back to back in one run: ours over theirs.
void BM_AvoidanceOursOverDetour(benchmark::State& state) {
    const CrowdStart start = MakeCrowdStart();
    OrcaCrowd ours(start);
    DetourScenario theirs(start);
    if (!theirs.Ready()) {
        state.SkipWithError("could not build the Detour navigation mesh");
        return;
    }
    const auto [oursSeconds, theirsSeconds] = TimeBackToBack(state, ours, theirs, WINDOW);
    const double steps = static_cast<double>(state.iterations()) * WINDOW;
    state.counters["ours_us_per_step"] = 1.0e6 * oursSeconds / steps;
    state.counters["detour_us_per_step"] = 1.0e6 * theirsSeconds / steps;
    state.counters["ours_over_detour"] = oursSeconds / theirsSeconds;
}

// The whole job of a crowd on an open square board of hex cells with about two cells to an
// agent: each agent plans its route to the mirror point of its start through the centre, follows
// it, and keeps apart from the others. Ours are real PathFollowers stepped by the Pathfinder and
// the scene's local avoidance through Runtime::Step; DetourCrowd gets the same board as a navmesh
// rectangle and does its corridor, steering and avoidance. Both run WHOLE_JOB_STEPS steps from
// the same start in each iteration, timed back to back.
constexpr int WHOLE_JOB_STEPS = 60;

int WholeJobBoard(int agents) {
    return static_cast<int>(std::ceil(std::sqrt(2.0 * agents)));
}

CrowdStart MakeWholeJobStart(int agents) {
    const int board = WholeJobBoard(agents);
    const Pathfinding::HexGridGraph graph(board, board);
    std::vector<int> cells(static_cast<std::size_t>(graph.NodeCount()));
    for (int i = 0; i < graph.NodeCount(); ++i) {
        cells[static_cast<std::size_t>(i)] = i;
    }
    std::mt19937 random(7);
    std::shuffle(cells.begin(), cells.end(), random);
    const glm::vec3 far = graph.CellCentre(board - 1, board - 1);
    const glm::vec2 middle(0.5f * far.x, 0.5f * (far.z + 0.5f));
    CrowdStart start;
    for (int i = 0; i < agents; ++i) {
        const glm::vec3 c = graph.NodePosition(cells[static_cast<std::size_t>(i)]);
        start.positions.emplace_back(c.x, c.z);
        start.goals.push_back(2.0f * middle - glm::vec2(c.x, c.z));
    }
    return start;
}

class OurWholeJob {
public:
    OurWholeJob(const CrowdStart& start, int board) : _start(start) {
        _runtime = std::make_unique<Engine::Runtime>(_platform, Bench::QuietOptions());
        _runtime->GetScenes().CreateScene("Bench");
        _pathfinder = _runtime->CreateObject("Pathfinder")
                          ->AddComponent<Pathfinding::Pathfinder>(board, board);
        _pathfinder->AddWorkItem([this] { _pathfinder->Graph().SetAllWalkable(true); });
        _pathfinder->Flush();
        auto* avoidance = _runtime->CreateObject("Avoidance")
                              ->AddComponent<Pathfinding::LocalAvoidanceSimulator>();
        avoidance->Settings().neighbourDistance = NEIGHBOUR_DISTANCE;
        for (std::size_t i = 0; i < start.positions.size(); ++i) {
            auto* follower =
                _runtime->CreateObject("Agent")->AddComponent<Pathfinding::PathFollower>();
            follower->radius = RADIUS;
            follower->maxSpeed = SPEED;
            _followers.push_back(follower);
        }
        _runtime->Step(0.0);
    }
    void Reset() {
        for (std::size_t i = 0; i < _followers.size(); ++i) {
            const glm::vec2 p = _start.positions[i];
            const glm::vec2 goal = _start.goals[i];
            _followers[i]->Teleport({p.x, 0.0f, p.y});
            _followers[i]->SetDestination({goal.x, 0.0f, goal.y});
        }
    }
    void Step() { _runtime->Step(STEP); }
    float MeanDistanceToGoal() const {
        float sum = 0.0f;
        for (std::size_t i = 0; i < _followers.size(); ++i) {
            const glm::vec3 p = _followers[i]->GetTransform().Position();
            sum += glm::distance(glm::vec2(p.x, p.z), _start.goals[i]);
        }
        return sum / static_cast<float>(_followers.size());
    }

private:
    const CrowdStart& _start;
    Engine::HeadlessPlatform _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
    Pathfinding::Pathfinder* _pathfinder = nullptr;
    std::vector<Pathfinding::PathFollower*> _followers;
};

class DetourWholeJob {
public:
    DetourWholeJob(const CrowdStart& start, int board)
        : _start(start),
          _detour(Rectangle(board).low, Rectangle(board).high,
                  static_cast<int>(start.positions.size())),
          _crowd(_detour.Ready() ? &_detour.Crowd() : nullptr) {}

    bool Ready() const { return _detour.Ready(); }
    void Reset() {
        _detour.RemoveAgents();
        const dtCrowdAgentParams params = DetourRectangleCrowd::AgentParams(
            20.0f, DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                       DT_CROWD_OPTIMIZE_TOPO);
        const dtNavMeshQuery* query = _crowd->getNavMeshQuery();
        const dtQueryFilter* filter = _crowd->getFilter(0);
        const float extents[3] = {1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < _start.positions.size(); ++i) {
            const glm::vec2 p = _start.positions[i];
            const float at[3] = {p.x, 0.0f, p.y};
            const int index = _crowd->addAgent(at, &params);
            const glm::vec2 goal = _start.goals[i];
            const float target[3] = {goal.x, 0.0f, goal.y};
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(target, extents, filter, &ref, nearest);
            if (index >= 0 && ref != 0) {
                _crowd->requestMoveTarget(index, ref, nearest);
            }
        }
    }
    void Step() { _crowd->update(STEP, nullptr); }
    float MeanDistanceToGoal() const {
        float sum = 0.0f;
        for (int i = 0; i < static_cast<int>(_start.positions.size()); ++i) {
            const dtCrowdAgent* agent = _crowd->getAgent(i);
            sum += glm::distance(glm::vec2(agent->npos[0], agent->npos[2]),
                                 _start.goals[static_cast<std::size_t>(i)]);
        }
        return sum / static_cast<float>(_start.positions.size());
    }

private:
    struct Bounds {
        float low[3];
        float high[3];
    };
    // The rectangle through the outer cells' centres, as far as the followers may walk.
    static Bounds Rectangle(int board) {
        const Pathfinding::HexGridGraph graph(board, board);
        const glm::vec3 far = graph.CellCentre(board - 1, board - 1);
        return {{-0.5f, -0.1f, -0.5f}, {far.x + 0.5f, 0.1f, far.z + 1.0f}};
    }

    const CrowdStart& _start;
    DetourRectangleCrowd _detour;
    dtCrowd* _crowd;
};

// Ours over DetourCrowd for the whole job; the goal is a ratio of at most 0.2 at every size.
void BM_CrowdWholeJob(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const int board = WholeJobBoard(agents);
    const CrowdStart start = MakeWholeJobStart(agents);
    OurWholeJob ours(start, board);
    DetourWholeJob theirs(start, board);
    if (!theirs.Ready()) {
        state.SkipWithError("could not build the Detour navigation mesh");
        return;
    }
    const auto [oursSeconds, theirsSeconds] = TimeBackToBack(state, ours, theirs, WHOLE_JOB_STEPS);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1.0e3 * oursSeconds / iterations;
    state.counters["detour_ms"] = 1.0e3 * theirsSeconds / iterations;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
    state.counters["ours_goal_distance"] = ours.MeanDistanceToGoal();
}

#endif  // GLASSFALL_HAVE_DETOUR

}  // namespace

BENCHMARK(BM_MultiTargetSearch)
    ->Arg(17)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Arg(192)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrcaStep1000Agents)->Unit(benchmark::kMicrosecond)->Iterations(3 * WINDOW);
#ifdef GLASSFALL_HAVE_DETOUR
BENCHMARK(BM_DetourCrowdStep1000Agents)->Unit(benchmark::kMicrosecond)->Iterations(3 * WINDOW);
BENCHMARK(BM_AvoidanceOursOverDetour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CrowdWholeJob)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
#endif
