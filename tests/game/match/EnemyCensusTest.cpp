// The scene's counts of its enemies by state decide whether its per-frame checks (a result, a
// splash, a finished fall) walk the crowd at all, so they must match the enemies exactly through
// everything a match does to them: walking, getting stuck, falling, finishing the fall and being
// dropped, reaching a goal, cheering, and a fresh match.

#include <array>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SceneSystem.h"
#include "game/actors/Enemy.h"
#include "game/match/EnemyCensus.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"

using Project::Enemy;
using Project::IngameScene;
using Project::TilePoint;

namespace {

// The census against a count of the listed enemies, state by state; empty when they agree.
std::string CensusMismatch(const IngameScene& scene) {
    std::array<std::size_t, 10> counts{};
    std::size_t gone = 0;
    for (std::size_t i = 0; i < scene.EnemyCount(); ++i) {
        if (const Enemy* enemy = scene.GetEnemy(i)) {
            ++counts[static_cast<std::size_t>(enemy->CurrentState())];
        } else {
            ++gone;
        }
    }
    const Project::EnemyCensus& census = Project::IngameSceneAccess::Census(scene);
    for (std::size_t state = 0; state < counts.size(); ++state) {
        const std::size_t counted = census.Count(static_cast<Enemy::State>(state));
        if (counted != counts[state]) {
            return std::string("state ") + Enemy::StateName(static_cast<Enemy::State>(state)) +
                   ": census " + std::to_string(counted) + ", enemies " +
                   std::to_string(counts[state]);
        }
    }
    if (census.GoneCount() != gone) {
        return "gone: census " + std::to_string(census.GoneCount()) + ", enemies " +
               std::to_string(gone);
    }
    return "";
}

// The two-wide legs of Pattern_17x17_Easy3 (stage 1): cutting all four sinks the start area with
// every enemy on it, which wins.
constexpr TilePoint LEGS_ROW_4[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

struct CensusCase {
    int stageId;
    bool cutLegs;  // or else random shots, which mostly lose
    unsigned seed;
};
void PrintTo(const CensusCase& c, std::ostream* out) {
    *out << "Stage" << c.stageId << (c.cutLegs ? "CutLegs" : "RandomShots") << c.seed;
}

class EnemyCensusTest : public Testing::MatchTest,
                        public ::testing::WithParamInterface<CensusCase> {
protected:
    // The match's scene while one is loaded.
    const IngameScene* LoadedScene() {
        Engine::Scene* scene = Rt().GetScenes().FindLoaded("Ingame");
        Engine::SceneObject* root = scene != nullptr ? scene->FindRoot("Ingame") : nullptr;
        return root != nullptr ? root->GetComponent<IngameScene>() : nullptr;
    }
    // Steps `frames` frames, or until `done`, comparing after each; false on a mismatch.
    template <class Done>
    bool StepComparing(int frames, Done done) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            Step();
            if (const IngameScene* scene = LoadedScene()) {
                const std::string mismatch = CensusMismatch(*scene);
                EXPECT_EQ(mismatch, "") << "after frame " << frame;
                if (!mismatch.empty()) {
                    return false;
                }
            }
        }
        return true;
    }
};

}  // namespace

// From the first frame of play to the result, through its views and the tap on them, to the
// next match's home view: the counts agree with the enemies after every frame.
TEST_P(EnemyCensusTest, CountsFollowEveryEnemyThroughAMatchItsResultAndTheNextMatch) {
    const CensusCase c = GetParam();
    OpenMatch(c.stageId);
    StartPlay();
    ASSERT_EQ(CensusMismatch(Scene()), "");
    if (c.cutLegs) {
        for (const TilePoint& leg : LEGS_ROW_4) {
            Project::IngameSceneAccess::RequestShot(Scene(), leg);
            ASSERT_TRUE(StepComparing(1, [] { return false; }));
        }
    }
    std::mt19937 random(c.seed);
    std::uniform_int_distribution<int> column(0, Scene().TilePatternWidth() - 1);
    std::uniform_int_distribution<int> row(0, Scene().TilePatternHeight() - 1);
    std::uniform_int_distribution<int> pause(1, 40);
    const auto outcome = [this]() -> std::string {
        for (const auto& event : events) {
            if (event["event"] == "result") {
                return event["outcome"].get<std::string>();
            }
        }
        return "";
    };
    const auto decided = [&outcome] { return !outcome().empty(); };
    for (int frame = 0; frame < 60 * 60 && !decided(); frame += 1) {
        if (frame == 20 && !c.cutLegs) {
            // One taken from the board by something else than the match: it is dropped.
            ASSERT_NE(Scene().GetEnemy(1), nullptr);
            Rt().Destroy(&Scene().GetEnemy(1)->Object());
        }
        if (!c.cutLegs && frame % pause(random) == 0) {
            const TilePoint cell{column(random), row(random)};
            if (TileAt(cell.x, cell.y) != nullptr) {
                Project::IngameSceneAccess::RequestShot(Scene(), cell);
            }
        }
        ASSERT_TRUE(StepComparing(1, [] { return false; }));
    }
    ASSERT_TRUE(decided());
    EXPECT_EQ(outcome(), c.cutLegs ? "win" : "lose");
    // The camera, the falls or the cheering, the result view; then the tap that goes on.
    ASSERT_TRUE(StepComparing(60 * 8, [] { return false; }));
    const glm::vec2 centre = glm::vec2(Rt().ScreenSize()) * 0.5f;
    TouchDown(centre);
    TouchUp(centre);
    ASSERT_TRUE(StepComparing(60 * 8, [this] {
        const IngameScene* scene = LoadedScene();
        return CountEvents("stage") == 2 && scene != nullptr &&
               scene->CurrentState() == IngameScene::State::Home;
    }));
    ASSERT_EQ(CountEvents("stage"), 2);
    ASSERT_TRUE(StepComparing(60 * 3, [] { return false; }));  // the home view fades in
    StartPlay();
    EXPECT_GT(Scene().EnemyCount(), 0u);
    EXPECT_EQ(CensusMismatch(Scene()), "");
    EXPECT_TRUE(StepComparing(60, [] { return false; }));
}

INSTANTIATE_TEST_SUITE_P(Matches, EnemyCensusTest,
                         ::testing::Values(CensusCase{1, true, 0}, CensusCase{1, false, 1},
                                           CensusCase{2, false, 2}, CensusCase{3, false, 3},
                                           CensusCase{4, false, 4}));
