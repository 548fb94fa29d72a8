// Ten enemies walking the boards the stages play. The made-up board of LocalAvoidanceTest proves
// the avoidance in general; the played patterns add what only they have: two-wide legs that the
// whole crowd funnels through, a goal row wider than the legs and the start strip along the top.
// Two scenes: the bare path-finding package with the enemy template's followers shuttling for a
// long walk, and the real match, whose enemies walk tile by tile until the first one arrives.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "game/actors/Enemy.h"
#include "game/authoring/EnemyTemplate.h"
#include "game/board/IngameRule.h"
#include "game/board/TileId.h"
#include "game/board/TilePattern.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/PathFollower.h"
#include "pathfinding/PathfindingFixture.h"

using Pathfinding::HexGridGraph;
using Pathfinding::PathFollower;
using Project::IngameRule;
using Project::IngameScene;
using Project::TileId;
using Project::TilePattern;
using Project::TilePoint;

namespace {

constexpr float DT = 1.0f / 60.0f;
// Discs may touch; ORCA keeps them apart only up to the rounding of a step.
constexpr float OVERLAP_TOLERANCE = 0.02f;
constexpr int UNITS_PER_START = IngameRule::ENEMY_UNIT_NUMBER;
// Easy4's second start cell; floor on Easy3 too, where it starts the second group.
constexpr TilePoint SECOND_START{15, 17};

// A cell whose closing would have to wait, as a stepped tile cannot be shot: some agent's disc
// reaches into it, or nearly.
bool IsTaken(std::span<PathFollower* const> agents, TilePoint cell) {
    const glm::vec3 centre = IngameRule::CalcTilePosition(cell);
    return std::any_of(agents.begin(), agents.end(), [&](const PathFollower* agent) {
        const glm::vec3 p = agent->GetTransform().Position();
        return std::hypot(p.x - centre.x, p.z - centre.z) < 0.5f + agent->radius + 0.1f;
    });
}

// What a walk leaves to judge and to compare with a repeat.
struct CrowdRun {
    std::vector<std::uint32_t> bits;  // x and z of every agent after every step
    int steps = 0;
    float worstOverlap = 0.0f;
    int worstOverlapStep = -1;
    int outsideCount = 0;
    int firstOutsideStep = -1;
    int closed = 0;

    // Records the step just taken.
    void Judge(std::span<PathFollower* const> agents, const HexGridGraph& graph) {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 a = agents[i]->GetTransform().Position();
            bits.push_back(std::bit_cast<std::uint32_t>(a.x));
            bits.push_back(std::bit_cast<std::uint32_t>(a.z));
            for (std::size_t j = i + 1; j < agents.size(); ++j) {
                const glm::vec3 b = agents[j]->GetTransform().Position();
                const float overlap =
                    agents[i]->radius + agents[j]->radius - std::hypot(a.x - b.x, a.z - b.z);
                if (overlap > worstOverlap) {
                    worstOverlap = overlap;
                    worstOverlapStep = steps;
                }
            }
            if (agents[i]->constrainInsideGraph && !graph.IsWalkablePosition(a)) {
                firstOutsideStep = outsideCount++ == 0 ? steps : firstOutsideStep;
            }
        }
        ++steps;
    }
};

void ExpectKeptApartAndInside(const CrowdRun& run) {
    EXPECT_LE(run.worstOverlap, OVERLAP_TOLERANCE) << "worst at step " << run.worstOverlapStep;
    EXPECT_EQ(run.outsideCount, 0) << "first at step " << run.firstOutsideStep;
}

void ExpectSameBits(const CrowdRun& first, const CrowdRun& second, std::size_t agents) {
    ASSERT_EQ(first.bits.size(), second.bits.size());
    const auto mismatch = std::mismatch(first.bits.begin(), first.bits.end(), second.bits.begin());
    const std::size_t index = static_cast<std::size_t>(mismatch.first - first.bits.begin());
    EXPECT_EQ(mismatch.first, first.bits.end())
        << "first difference at step " << index / (2 * agents) << ", agent "
        << index % (2 * agents) / 2;
}

// ---------------------------------------------------------------------------------------------
// The path-finding package alone, on the graph the board construction would open.

constexpr int WALK_STEPS = 1000;

// One played board and the two cells the crowd sets out from: its own start cells, and on a
// board with only one, Easy4's second.
struct BoardCase {
    const TilePattern* pattern;
    TilePoint starts[2];
};
// gtest names the case in its output with this rather than with the struct's bytes.
void PrintTo(const BoardCase& c, std::ostream* out) {
    *out << c.pattern->Name();
}

const BoardCase BOARD_CASES[] = {
    {IngameRule::DEFAULT_TILE_PATTERNS[0], {{8, 18}, SECOND_START}},
    {IngameRule::DEFAULT_TILE_PATTERNS[1], {{8, 17}, SECOND_START}},
};

// Cells that close during the walk, as shots would, and the step from which each may close: in
// the wide middle block, so the floor stays in one piece and everybody keeps a way.
struct Closure {
    int step;
    TilePoint cell;
};
constexpr Closure CLOSURES[] = {
    {90, {11, 9}}, {200, {8, 9}}, {330, {14, 8}}, {470, {10, 10}}, {610, {12, 8}}, {750, {7, 10}},
};

bool IsFloor(const TilePattern& pattern, int x, int y) {
    const TileId id = pattern.GetTileId(x, y);
    return id == TileId::Walkable || id == TileId::Start || id == TileId::Goal;
}

class PlayedBoardCrowdTest : public Testing::PathfindingTest,
                             public ::testing::WithParamInterface<BoardCase> {
protected:
    struct Walked {
        CrowdRun run;
        std::vector<int> legs;  // walks finished per agent, either way
        int routesThroughClosedCells = 0;
    };

    Walked Walk(const BoardCase& board) {
        const TilePattern& pattern = *board.pattern;
        BuildBoard(pattern);
        Project::RegisterEnemyTemplate(Rt());
        std::vector<glm::vec3> homes;
        std::vector<glm::vec3> goals;
        for (int group = 0; group < 2; ++group) {
            const TilePoint start = board.starts[group];
            EXPECT_TRUE(IsFloor(pattern, start.x, start.y));
            const std::vector<glm::vec3> ring =
                Project::IngameSceneAccess::SpawnPositions({start.x, start.y, UNITS_PER_START});
            for (const glm::vec3& at : ring) {
                // The left group is bound for the right half of the goal row and the other way
                // round, so the streams cross in the middle block and share both legs.
                const int goalX = (group == 0 ? 11 : 6) + static_cast<int>(homes.size()) % 5;
                EXPECT_EQ(pattern.GetTileId(goalX, 2), TileId::Goal);
                homes.push_back(at);
                goals.push_back(IngameRule::CalcTilePosition(goalX, 2));
            }
        }
        for (std::size_t i = 0; i < homes.size(); ++i) {
            Spawn(homes[i], goals[i]);
        }

        Walked walked;
        walked.legs.assign(_agents.size(), 0);
        std::vector<bool> outbound(_agents.size(), true);
        std::size_t next = 0;
        for (int step = 0; step < WALK_STEPS; ++step) {
            if (next < std::size(CLOSURES) && step >= CLOSURES[next].step &&
                !IsTaken(_agents, CLOSURES[next].cell)) {
                const TilePoint cell = CLOSURES[next++].cell;
                _pathfinder->AddWorkItem(
                    [this, cell] { Graph().SetWalkableAt(cell.x, cell.y, false); });
            }
            Step(1, DT);
            walked.run.Judge(_agents, Graph());
            for (std::size_t i = 0; i < _agents.size(); ++i) {
                // A closed cell left on a route means the follower missed the graph's change.
                for (const glm::vec3& waypoint : _agents[i]->RemainingWaypoints()) {
                    walked.routesThroughClosedCells += Graph().IsWalkablePosition(waypoint) ? 0 : 1;
                }
                // Start to goal and back, so nobody rests during the walk.
                if (_agents[i]->ReachedDestination()) {
                    outbound[i] = !outbound[i];
                    _agents[i]->SetDestination(outbound[i] ? goals[i] : homes[i]);
                    ++walked.legs[i];
                }
            }
        }
        walked.run.closed = static_cast<int>(next);
        Clear();
        return walked;
    }

    std::size_t AgentCount() const { return 2 * UNITS_PER_START; }

private:
    void BuildBoard(const TilePattern& pattern) {
        Engine::SceneObject* object = Make("Pathfinder");
        _pathfinder = object->AddComponent<Pathfinding::Pathfinder>(
            pattern.Width(), pattern.Height(), IngameRule::TILE_INTERVAL_X,
            IngameRule::TILE_INTERVAL_Y);
        object->AddComponent<Pathfinding::LocalAvoidanceSimulator>();
        Change([&pattern](HexGridGraph& graph) {
            for (int y = 0; y < pattern.Height(); ++y) {
                for (int x = 0; x < pattern.Width(); ++x) {
                    graph.SetWalkableAt(x, y, IsFloor(pattern, x, y));
                }
            }
        });
    }

    // The real enemy with the speed its Initialize gives it; its Enemy is never initialised, so
    // it stays idle and the follower walks where the test sends it.
    void Spawn(const glm::vec3& at, const glm::vec3& goal) {
        Engine::SceneObject* object = Rt().GetResources().Instantiate(Project::ENEMY_TEMPLATE_PATH);
        ASSERT_NE(object, nullptr);
        auto* follower = object->GetComponent<PathFollower>();
        ASSERT_NE(follower, nullptr);
        // What the checks below take for granted.
        EXPECT_TRUE(follower->constrainInsideGraph);
        EXPECT_TRUE(follower->useLocalAvoidance);
        object->GetTransform().SetPosition(at);
        follower->maxSpeed = IngameRule::ENEMY_SPEED;
        follower->SetDestination(goal);
        _objects.push_back(object);
        _agents.push_back(follower);
    }

    void Clear() {
        for (Engine::SceneObject* object : _objects) {
            Rt().Destroy(object);
        }
        Rt().Destroy(&_pathfinder->Object());
        _objects.clear();
        _agents.clear();
        Step(1, DT);
    }

    std::vector<Engine::SceneObject*> _objects;
    std::vector<PathFollower*> _agents;
};

}  // namespace

TEST_P(PlayedBoardCrowdTest, TenEnemiesShuttlingKeepApartStayOnTheFloorAndRepeatBitForBit) {
    const Walked first = Walk(GetParam());
    ASSERT_EQ(first.legs.size(), AgentCount());
    ExpectKeptApartAndInside(first.run);
    EXPECT_EQ(first.routesThroughClosedCells, 0);
    EXPECT_EQ(first.run.closed, static_cast<int>(std::size(CLOSURES)));
    // Nobody got stuck in the crowd: everyone reached its goal at least once.
    for (std::size_t i = 0; i < first.legs.size(); ++i) {
        EXPECT_GE(first.legs[i], 1) << "agent " << i;
    }
    const Walked second = Walk(GetParam());
    ExpectSameBits(first.run, second.run, AgentCount());
}

INSTANTIATE_TEST_SUITE_P(PlayedPatterns, PlayedBoardCrowdTest, ::testing::ValuesIn(BOARD_CASES),
                         [](const ::testing::TestParamInfo<BoardCase>& info) {
                             return std::string(info.param.pattern->Name());
                         });

// ---------------------------------------------------------------------------------------------
// The real match, played until an enemy reaches a goal (about seven seconds).

namespace {

// Stage 1 plays Easy3 with one start cell, so five more enemies join from the template at the
// other cell; stage 2 plays Easy4 with its own ten.
struct MatchCase {
    int stageId;
    bool addSecondGroup;
    const char* name;
};
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

const MatchCase MATCH_CASES[] = {
    {1, true, "Stage1_Easy3_PlusFive"},
    {2, false, "Stage2_Easy4"},
};

// Shots on the way, each once nobody stands near its tile: the middle block and one cell of each
// lower leg, so the crowd has to squeeze into single file and every enemy re-plans.
struct Shot {
    int frame;
    TilePoint cell;
};
constexpr Shot SHOTS[] = {
    {30, {11, 10}}, {70, {8, 9}}, {110, {13, 5}}, {150, {12, 8}}, {190, {10, 4}},
};
constexpr int MATCH_FRAME_LIMIT = 900;

class MatchCrowdTest : public Testing::MatchTest, public ::testing::WithParamInterface<MatchCase> {
protected:
    CrowdRun Play(const MatchCase& match) {
        CrowdRun run;
        _extra.clear();
        OpenMatch(match.stageId);
        StartPlay();
        if (match.addSecondGroup) {
            AddSecondGroup();
        }
        const std::vector<PathFollower*> agents = Followers();
        EXPECT_EQ(agents.size(), 2u * UNITS_PER_START);
        std::size_t next = 0;
        while (Scene().CurrentState() == IngameScene::State::Playing &&
               run.steps < MATCH_FRAME_LIMIT) {
            if (next < std::size(SHOTS) && run.steps >= SHOTS[next].frame &&
                !IsTaken(agents, SHOTS[next].cell)) {
                Project::IngameSceneAccess::RequestShot(Scene(), SHOTS[next++].cell);
            }
            Step();
            // An enemy that falls leaves the floor by design; none should here.
            run.Judge(Followers(), Pathfinder().Graph());
        }
        run.closed = static_cast<int>(next);
        return run;
    }

private:
    void AddSecondGroup() {
        const std::vector<glm::vec3> ring = Project::IngameSceneAccess::SpawnPositions(
            {SECOND_START.x, SECOND_START.y, UNITS_PER_START});
        for (const glm::vec3& at : ring) {
            Engine::SceneObject* object =
                Rt().GetResources().Instantiate(Project::ENEMY_TEMPLATE_PATH, Scene().Ground());
            ASSERT_NE(object, nullptr);
            auto* enemy = object->GetComponent<Project::Enemy>();
            ASSERT_NE(enemy, nullptr);
            enemy->SetSpawnIndex(static_cast<int>(Scene().EnemyCount() + _extra.size()));
            enemy->Initialize(&Scene(), at, SECOND_START);
            _extra.emplace_back(enemy);
        }
    }

    std::vector<PathFollower*> Followers() {
        std::vector<Project::Enemy*> enemies;
        for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
            enemies.push_back(Scene().GetEnemy(i));
        }
        for (const Engine::Handle<Project::Enemy>& enemy : _extra) {
            enemies.push_back(enemy.Get());
        }
        std::vector<PathFollower*> followers;
        for (Project::Enemy* enemy : enemies) {
            if (enemy != nullptr) {
                followers.push_back(enemy->Object().GetComponent<PathFollower>());
            }
        }
        return followers;
    }

    std::vector<Engine::Handle<Project::Enemy>> _extra;
};

}  // namespace

TEST_P(MatchCrowdTest, TenEnemiesKeepApartStayOnTheFloorThroughShotsAndRepeatBitForBit) {
    const CrowdRun first = Play(GetParam());
    ExpectKeptApartAndInside(first);
    EXPECT_EQ(first.closed, static_cast<int>(std::size(SHOTS)));
    EXPECT_EQ(CountSinks("shot"), static_cast<int>(std::size(SHOTS)));
    EXPECT_EQ(CountSinks("unreachable"), 0);
    // The match ended the one way walking enemies end it.
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::LoseResult);

    RestartRuntime();
    const CrowdRun second = Play(GetParam());
    ExpectSameBits(first, second, 2 * UNITS_PER_START);
}

INSTANTIATE_TEST_SUITE_P(PlayedStages, MatchCrowdTest, ::testing::ValuesIn(MATCH_CASES),
                         [](const ::testing::TestParamInfo<MatchCase>& info) {
                             return std::string(info.param.name);
                         });
