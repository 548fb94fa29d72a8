/*
 * Plays real matches by tapping to check the pause menu, the lesson and the place of the pause
 * button. Buttons are found by name through the in-game view, and one without a screen point
 * counts as not showing. The tests open a match, start play and tap on from there, judging by the
 * scene's state, the saved flags and the recorded events. Steps go on while the match is held, so
 * a frame count that stands still is what tells a held match from a running one.
 */
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/actors/Enemy.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/hints/HintMarker.h"
#include "game/match/MatchFixture.h"
#include "game/views/IngameView.h"
#include "game/views/LessonView.h"
#include "persistence/PlayerPrefs.h"

namespace {

using State = Project::IngameScene::State;

// Restart and home load the match again, so the scene, view and hint are looked up on each call; a
// reference kept from before such a tap must not be used after it.
class PauseMenuTest : public Testing::MatchTest {
protected:
    Project::CommonData& Common() { return *Project::SceneManager::Instance()->GetCommonData(); }
    Project::IngameView& View() { return *Scene().GetIngameView(); }
    bool Shows(const char* name) { return View().ButtonScreenPoint(name).has_value(); }

    // A finger on the button and off it again, as a player taps it.
    void TapButton(const char* name) {
        const std::optional<glm::vec2> point = View().ButtonScreenPoint(name);
        ASSERT_TRUE(point.has_value()) << name << " does not show";
        TouchDown(*point);
        TouchUp(*point);
        // A third step after those of press and release, so what the tap set off is in place when
        // the test looks.
        Step();
    }
    bool Paused() { return Rt().GetApplication().IsPaused(); }
    // Null when the scene holds no hint marker.
    Project::HintMarker* Hint() {
        std::vector<Project::HintMarker*> markers;
        Scene().Object().GetComponentsInChildren(markers);
        return markers.empty() ? nullptr : markers.front();
    }
    // Plays the next load of the match up to its home view, or (after a restart) into play.
    void WaitForTheNextMatch(State state) {
        // Call this before the new load records its stage event, or it waits for one load too
        // many. With one match loaded so far, `loads` is 1 and the wait is for a second stage
        // event and the fourth fade end, two for each load.
        const int loads = CountEvents("stage");
        ASSERT_TRUE(StepUntil([&] {
            // The old match may already be in the wanted state, so the state alone proves nothing.
            // The count comes first, which also keeps Scene() from being called until the new
            // match has reported its stage.
            return CountEvents("stage") > loads && Scene().CurrentState() == state &&
                   CountEvents("fade hide end") >= 2 * (loads + 1);
        }));
    }
};

TEST_F(PauseMenuTest, ThePauseButtonHoldsTheMatchStillUnderTheMenuUntilResume) {
    OpenMatch(1);
    EXPECT_FALSE(Shows("pause")) << "the home view has no pause button";
    StartPlay();
    StepSeconds(0.5);
    TapButton("pause");
    ASSERT_TRUE(Scene().IsPauseMenuOpen());
    EXPECT_TRUE(Paused());
    for (const char* name :
         {"resume", "restart", "home", "menu-sound", "menu-vibration", "how-to-play"}) {
        EXPECT_TRUE(Shows(name)) << name;
    }
    EXPECT_FALSE(Shows("pause")) << "the pause button is under the menu's dim";

    // Ten seconds under the menu: no game frame, no game time, no enemy a step further.
    const auto frame = Rt().GetTime().FrameCount();
    // Play must have brought out at least one enemy by now, as the pointer is used unchecked.
    const glm::vec3 walker = Scene().GetEnemy(0)->GetTransform().Position();
    StepSeconds(10.0);
    // 600 steps have run, and the frame count must not have moved by even one. The position is
    // compared exactly too, since a held enemy is not moved at all.
    EXPECT_EQ(Rt().GetTime().FrameCount(), frame);
    EXPECT_EQ(Scene().GetEnemy(0)->GetTransform().Position(), walker);
    EXPECT_EQ(CountEvents("result"), 0);

    TapButton("resume");
    EXPECT_FALSE(Scene().IsPauseMenuOpen());
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Shows("resume"));
    EXPECT_TRUE(Shows("pause"));
    StepSeconds(0.5);
    EXPECT_GT(Rt().GetTime().FrameCount(), frame);
    // Checked after half a second of play, so a shot queued by that tap would have been counted.
    EXPECT_EQ(CountShots(), 0) << "the tap on Resume shot";
}

TEST_F(PauseMenuTest, TheMenuSwitchesSaveAtOnceAndTheHomeViewShowsThemSo) {
    OpenMatch(1);
    StartPlay();
    TapButton("pause");
    const bool sound = Common().isSoundOn;
    const bool vibration = Common().isVibrationOn;
    TapButton("menu-sound");
    TapButton("menu-vibration");
    // Compared with the values read before the taps, so the test holds whichever way the switches
    // start.
    EXPECT_EQ(Common().isSoundOn, !sound);
    EXPECT_EQ(Common().isVibrationOn, !vibration);
    // Counted from the opening of the match: one save for each switch, and none from starting play
    // or pausing.
    EXPECT_EQ(CountEvents("save"), 2);
    // The default of -1 tells a key that was never written from a saved 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Project::CommonData::PLAYER_PREFS_KEY_IS_SOUND_ON, -1),
              sound ? 0 : 1);
    EXPECT_TRUE(Scene().IsPauseMenuOpen()) << "a switch closed the menu";
}

TEST_F(PauseMenuTest, RestartPlaysTheSameStageAtOnceAndCountsAsALossTowardsTheHint) {
    OpenMatch(2);
    StartPlay();
    ASSERT_FALSE(Hint()->IsShowing()) << "stage 2 starts without the hint";
    const int saves = CountEvents("save");
    // Each round ends with the new match already in play, with no tap on the home view, so the
    // next can pause at once. The losses follow the counter: 1, then 2.
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        TapButton("pause");
        TapButton("restart");
        EXPECT_FALSE(Paused());
        WaitForTheNextMatch(State::Playing);
        EXPECT_EQ(Common().stageId, 2);
        EXPECT_EQ(Common().lossesInARow, restart);
    }
    EXPECT_EQ(CountEvents("result"), 0) << "no lose view on the way";
    EXPECT_EQ(CountEvents("save"), saves) << "a restart saves nothing";
    // One more frame of play before the hint is looked for.
    Step();
    EXPECT_TRUE(Hint()->IsShowing()) << "two restarts in a row are two losses";
}

TEST_F(PauseMenuTest, HomeShowsTheHomeViewOfTheSameStage) {
    OpenMatch(3);
    StartPlay();
    TapButton("pause");
    TapButton("home");
    WaitForTheNextMatch(State::Home);
    EXPECT_EQ(Common().stageId, 3);
    // Unlike a restart, leaving for the home view does not count as a loss.
    EXPECT_EQ(Common().lossesInARow, 0);
    // Sixty frames, so that a start of play that came late would still be seen.
    StepSeconds(1.0);
    EXPECT_EQ(Scene().CurrentState(), State::Home) << "play started by itself";
    EXPECT_TRUE(Shows("start"));
}

TEST_F(PauseMenuTest, OnlyAMatchInPlayComesBackFromThePlatformUnderTheMenu) {
    OpenMatch(1);
    // On the home view nothing waits.
    _platform.QueuePause(true);
    StepSeconds(1.0);
    _platform.QueuePause(false);
    Step();
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Scene().IsPauseMenuOpen());

    StartPlay();
    _platform.QueuePause(true);
    Step();
    EXPECT_TRUE(Scene().IsPauseMenuOpen());
    _platform.QueuePause(false);
    // The platform's own pause is over here, so only the open menu can be holding the match.
    StepSeconds(10.0);
    EXPECT_TRUE(Paused()) << "back from the platform, the match ran on";
    EXPECT_TRUE(Shows("resume"));
    EXPECT_EQ(CountEvents("result"), 0);
    TapButton("resume");
    EXPECT_FALSE(Paused());
    // Up to 2400 steps, 40 seconds, for a match in which no shot is fired to reach its result.
    EXPECT_TRUE(StepUntilEvent("result", "", "", 2400)) << "the match did not go on";
}

// The lesson of a first play of stage 1: each step waits for Next with the match held, the
// last ends it for good (saved), Skip ends it at once, and How to play shows it again.
class LessonTest : public PauseMenuTest {
protected:
    // The offer is made once the home view is up and before the start tap. Without it no lesson
    // opens on stage 1, as the "not offered" case below checks.
    void OpenOffered(int stageId = 1) {
        OpenMatch(stageId);
        Common().isLessonOffered = true;
    }
};

TEST_F(LessonTest, ItShowsOnceStepByStepWithTheMatchHeldAndIsSavedAsSeen) {
    OpenOffered();
    StartPlay();
    // The steps run from 0 to 2, and -1 means that no lesson is open.
    ASSERT_EQ(Scene().LessonStep(), 0);
    EXPECT_TRUE(Paused());
    const auto frame = Rt().GetTime().FrameCount();
    StepSeconds(5.0);
    EXPECT_EQ(Rt().GetTime().FrameCount(), frame) << "the match ran under the lesson";
    // A copy of the text, as the label itself changes with the next step.
    const std::string first = View().GetLessonView()->StepLabel()->text;
    TapButton("lesson-next");
    EXPECT_EQ(Scene().LessonStep(), 1);
    EXPECT_NE(View().GetLessonView()->StepLabel()->text, first);
    TapButton("lesson-next");
    EXPECT_EQ(Scene().LessonStep(), 2);
    TapButton("lesson-next");
    EXPECT_EQ(Scene().LessonStep(), -1);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Shows("lesson-next"));
    EXPECT_TRUE(Common().isLessonSeen);
    EXPECT_EQ(PlayerPrefs::GetInt(Project::CommonData::PLAYER_PREFS_KEY_IS_LESSON_SEEN, 0), 1);
    EXPECT_EQ(CountShots(), 0) << "a tap of the lesson shot";

    // The next play of stage 1 has no lesson.
    TapButton("pause");
    TapButton("restart");
    WaitForTheNextMatch(State::Playing);
    // A further frame, so a lesson that opened just after the start of play would be caught.
    Step();
    EXPECT_EQ(Scene().LessonStep(), -1);
    EXPECT_FALSE(Paused());
}

TEST_F(LessonTest, SkipEndsItAtOnceAndHowToPlayShowsItAgainOverTheMenu) {
    OpenOffered();
    StartPlay();
    TapButton("lesson-skip");
    EXPECT_EQ(Scene().LessonStep(), -1);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Common().isLessonSeen);

    TapButton("pause");
    TapButton("how-to-play");
    // The lesson has been seen by now, yet the menu's button opens it from its first step again.
    EXPECT_EQ(Scene().LessonStep(), 0);
    EXPECT_FALSE(Shows("resume")) << "the menu shows over the lesson";
    TapButton("lesson-next");
    // Skipped from the second step, so leaving partway is covered as well as leaving at the start.
    TapButton("lesson-skip");
    // Back under the menu, still held: only Resume goes on.
    EXPECT_TRUE(Scene().IsPauseMenuOpen());
    EXPECT_TRUE(Paused());
    TapButton("resume");
    EXPECT_FALSE(Paused());
}

TEST_F(LessonTest, ItWaitsForAFirstPlayOfStageOneInARunThatOffersIt) {
    const struct {
        const char* name;
        int stageId;
        bool offered;
        bool seen;
        bool shows;
    } cases[] = {
        {"first play of stage 1", 1, true, false, true},
        {"not offered (a scripted run)", 1, false, false, false},
        {"seen before", 1, true, true, false},
        {"another stage", 2, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMatch(c.stageId);
        // Both flags are set in every case, so none depends on what the one before left behind.
        Common().isLessonOffered = c.offered;
        Common().isLessonSeen = c.seen;
        StartPlay();
        Step();
        EXPECT_EQ(Scene().LessonStep() == 0, c.shows);
        EXPECT_EQ(Paused(), c.shows);
        // The next OpenMatch expects to catch a match that is still loading, so each case hands
        // over a restarted app.
        RestartRuntime();
    }
}

}  // namespace

namespace {

// The pause button keeps to the corner: no tile of either stage board shows under it, on any
// of the screens players have, so it never hides a tile from the finger.
TEST_F(PauseMenuTest, NoTileOfTheStageBoardsShowsUnderThePauseButton) {
    for (const int stageId : {1, 2}) {
        OpenMatch(stageId);
        StartPlay();
        for (const glm::ivec2 size :
             {glm::ivec2(720, 1280), glm::ivec2(1080, 2400), glm::ivec2(600, 800),
              glm::ivec2(1280, 720), glm::ivec2(780, 500)}) {
            SCOPED_TRACE(fmt::format("stage {} at {}x{}", stageId, size.x, size.y));
            _platform.SetScreenSize(size);
            // The button's rectangle and the tile points are read only after a step at the new
            // size, so both belong to the same layout.
            Step();
            const Engine::FloatRect button =
                View().ButtonNamed("pause")->Object().GetComponent<Engine::UiRect>()->ScreenRect();
            int tiles = 0;
            for (int y = 0; y < Scene().TilePatternHeight(); ++y) {
                for (int x = 0; x < Scene().TilePatternWidth(); ++x) {
                    // Blank cells have no tile to hide and are left out of the count.
                    if (TileAt(x, y) == nullptr) {
                        continue;
                    }
                    ++tiles;
                    // Each tile is judged by the centre of its cell, the point that TapTile
                    // touches.
                    EXPECT_FALSE(button.Contains(TileScreenPoint({x, y})))
                        << "tile (" << x << ", " << y << ")";
                }
            }
            // Keeps the loop from passing on an empty board, where no tile would have been
            // compared at all.
            EXPECT_GT(tiles, 100);
        }
        RestartRuntime();
    }
}

}  // namespace
