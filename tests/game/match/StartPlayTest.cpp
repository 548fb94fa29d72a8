#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"

using Project::IngameScene;

namespace {

class StartPlayTest : public Testing::MatchTest {
protected:
    int CountPlayingStates() const {
        int count = 0;
        for (const auto& event : events) {
            count += event["event"] == "state" && event["state"] == "Playing" ? 1 : 0;
        }
        return count;
    }
};

}  // namespace

// Two taps on the home view can both reach the handler before the layout changes: the second
// starts nothing, in the same frame or a later one.
TEST_F(StartPlayTest, TheStartHandlerCalledTwiceSpawnsOneCrowdAndStartsPlayOnce) {
    const struct {
        const char* what;
        int framesBetween;
    } cases[] = {{"in one frame", 0}, {"a frame apart", 1}, {"a second apart", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMatch();
        events.clear();
        Project::IngameSceneAccess::ClickStartPlay(Scene());
        Step(c.framesBetween);
        Project::IngameSceneAccess::ClickStartPlay(Scene());
        Step();
        EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Playing);
        EXPECT_EQ(Scene().EnemyCount(), 5u);
        EXPECT_EQ(CountPlayingStates(), 1);
        RestartRuntime();
    }
}
