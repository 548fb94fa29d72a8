#include <algorithm>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/actors/Enemy.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SoundManager.h"
#include "game/match/IngameSceneAccess.h"
#include "game/match/MatchFixture.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LoseResultView.h"
#include "game/views/PlayingView.h"

using Project::IngameScene;
using Project::TilePoint;

namespace {

// Stage 1's board: the start cell, a goal cell, a blank cell (water) and the four legs whose
// cutting wins.
constexpr TilePoint START_CELL{8, 18};
constexpr TilePoint GOAL_CELL{10, 2};
constexpr TilePoint WATER_CELL{2, 10};
constexpr TilePoint LEGS[] = {{9, 4}, {10, 4}, {13, 4}, {14, 4}};

// What the player sees, hears and feels: the home switches, the feedback of taps and the sounds
// and vibrations of a match, through the real authored scene and real input.
class PlayerFeedbackTest : public Testing::MatchTest {
protected:
    Engine::NullAudioDevice& Device() {
        return dynamic_cast<Engine::NullAudioDevice&>(Rt().GetAudio().Device());
    }
    // The clips the device was told to play, in order, since the last ClearCalls.
    std::vector<std::string> Played() {
        std::vector<std::string> clips;
        for (const auto& call : Device().Calls()) {
            if (call.op == Engine::NullAudioDevice::Op::Play) {
                clips.push_back(call.clip);
            }
        }
        return clips;
    }
    int CountPlayed(const std::string& clip) {
        const auto clips = Played();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    // Voices the device has sounding now.
    int Sounding() {
        int sounding = 0;
        for (int id = 0; id < 64; ++id) {
            const auto* voice = Device().FindVoice(id);
            sounding += voice != nullptr && !voice->clip.empty() && !voice->paused ? 1 : 0;
        }
        return sounding;
    }
    Project::CommonData& Common() { return *Project::SceneManager::Instance()->GetCommonData(); }
    Project::HomeView& Home() { return *Scene().GetIngameView()->GetHomeView(); }
    Project::PlayingView& Playing() { return *Scene().GetIngameView()->GetPlayingView(); }

    void TapAt(glm::vec2 point) {
        TouchDown(point);
        TouchUp(point);
    }
    void TapButton(const Engine::UiButton* button) {
        TapAt(button->Object().GetComponent<Engine::UiRect>()->ScreenRect().Center());
    }
    std::vector<nlohmann::ordered_json> Saves() const {
        std::vector<nlohmann::ordered_json> saves;
        for (const auto& event : events) {
            if (event["event"] == "save") {
                saves.push_back(event);
            }
        }
        return saves;
    }
    std::vector<std::string> Vibrations() const {
        std::vector<std::string> kinds;
        for (const auto& event : events) {
            if (event["event"] == "vibrate") {
                kinds.push_back(event["kind"].get<std::string>() + " " +
                                std::to_string(event["milliseconds"].get<int>()));
            }
        }
        return kinds;
    }
    std::vector<std::string> Refusals() const {
        std::vector<std::string> reasons;
        for (const auto& event : events) {
            if (event["event"] == "refused") {
                reasons.push_back(event["reason"].get<std::string>());
            }
        }
        return reasons;
    }
    void CutLegs() {
        for (const TilePoint& leg : LEGS) {
            Project::IngameSceneAccess::RequestShot(Scene(), leg);
            Step();
        }
    }
    void WaitForResult() {
        ASSERT_TRUE(StepUntil([this] { return CountEvents("result") > 0; }, 60 * 40));
    }
};

// ---------------------------------------------------------------------------------------------
// The switches on the home view

TEST_F(PlayerFeedbackTest, ATapOnASwitchFlipsItSavesAtOnceShowsItAndNeverStartsPlay) {
    OpenMatch();
    ASSERT_TRUE(Common().isSoundOn);
    ASSERT_TRUE(Common().isVibrationOn);
    EXPECT_EQ(Home().SoundLabel()->text, "Sound: On");
    EXPECT_EQ(Home().VibrationLabel()->text, "Vibration: On");
    events.clear();

    TapButton(Home().SoundButton());
    EXPECT_FALSE(Common().isSoundOn);
    EXPECT_EQ(Home().SoundLabel()->text, "Sound: Off");
    TapButton(Home().VibrationButton());
    EXPECT_FALSE(Common().isVibrationOn);
    EXPECT_EQ(Home().VibrationLabel()->text, "Vibration: Off");
    TapButton(Home().SoundButton());
    EXPECT_TRUE(Common().isSoundOn);
    EXPECT_EQ(Home().SoundLabel()->text, "Sound: On");

    // One save per tap, each with the state after it.
    const auto saves = Saves();
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[0]["isSoundOn"], false);
    EXPECT_EQ(saves[0]["isVibrationOn"], true);
    EXPECT_EQ(saves[1]["isSoundOn"], false);
    EXPECT_EQ(saves[1]["isVibrationOn"], false);
    EXPECT_EQ(saves[2]["isSoundOn"], true);
    EXPECT_EQ(saves[2]["stageId"], 1);

    Step(30);
    EXPECT_EQ(Scene().CurrentState(), IngameScene::State::Home);
    EXPECT_EQ(Scene().EnemyCount(), 0u);
    EXPECT_TRUE(Home().Object().ActiveInHierarchy());
    // The background beside the switches still starts play.
    StartPlay();
}

TEST_F(PlayerFeedbackTest, TheSwitchesHoldAcrossARestart) {
    OpenMatch();
    TapButton(Home().SoundButton());
    TapButton(Home().VibrationButton());
    RestartRuntime();
    OpenMatch();
    EXPECT_FALSE(Common().isSoundOn);
    EXPECT_FALSE(Common().isVibrationOn);
    EXPECT_EQ(Home().SoundLabel()->text, "Sound: Off");
    EXPECT_EQ(Home().VibrationLabel()->text, "Vibration: Off");
}

TEST_F(PlayerFeedbackTest, SoundOffSilencesWhatPlaysNowAndEverySoundAfter) {
    OpenMatch();
    // A long sound playing, as the music would be.
    ASSERT_NE(Project::SoundManager::Instance().PlaySe(Project::SoundId::WinCue, true, 1.0f),
              nullptr);
    Step();
    ASSERT_GT(Sounding(), 0);
    TapButton(Home().SoundButton());
    EXPECT_EQ(Sounding(), 0);

    // A whole match with the switch off: the start tap, a shot, a refused tap, the cuts that
    // sink the start area, the win, the splashes and the continue tap, all without a sound.
    Device().ClearCalls();
    StartPlay();
    EXPECT_EQ(Sounding(), 0);
    TapTile({9, 10});
    ASSERT_EQ(CountShots(), 1);
    StepSeconds(0.5);
    TapTile(GOAL_CELL);
    StepSeconds(0.5);
    CutLegs();
    WaitForResult();
    ASSERT_TRUE(StepUntil([this] {
        return Scene().GetIngameView()->GetClearResultView()->Object().ActiveInHierarchy();
    }));
    EXPECT_EQ(Sounding(), 0);
    TapAt(glm::vec2(Rt().ScreenSize()) * 0.5f);
    // Only the play track was handed to the device, and it was held there from its start, so it
    // goes on at once when the switch comes back on.
    EXPECT_EQ(Played(), std::vector<std::string>{"BGM012"});
}

// ---------------------------------------------------------------------------------------------
// Vibration

TEST_F(PlayerFeedbackTest, EveryShotVibratesShortAndTheOutcomeLongOnlyWhileTheSwitchIsOn) {
    const struct {
        bool switchOn;
        bool win;
        std::vector<std::string> expected;
    } cases[] = {
        {true, true, {"Short 50", "Short 50", "Short 50", "Short 50", "Long 0"}},
        {true, false, {"Long 0"}},
        {false, true, {}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.switchOn ? "on, " : "off, ") + (c.win ? "win" : "lose"));
        RestartRuntime();
        OpenMatch();
        // The switch is saved, so it comes from the case before unless set.
        if (Common().isVibrationOn != c.switchOn) {
            TapButton(Home().VibrationButton());
        }
        ASSERT_EQ(Common().isVibrationOn, c.switchOn);
        StartPlay();
        events.clear();
        const std::size_t before = _platform.Vibrations().size();
        if (c.win) {
            CutLegs();
        }
        WaitForResult();
        EXPECT_EQ(Vibrations(), c.expected);
        // The device is asked exactly as the trace says.
        EXPECT_EQ(_platform.Vibrations().size() - before, c.expected.size());
    }
}

TEST_F(PlayerFeedbackTest, TurningVibrationOnAnswersWithAShortOne) {
    OpenMatch();
    TapButton(Home().VibrationButton());  // off: nothing to feel
    events.clear();
    TapButton(Home().VibrationButton());  // on again
    EXPECT_EQ(Vibrations(), std::vector<std::string>{"Short 50"});
}

// ---------------------------------------------------------------------------------------------
// Taps that do not shoot, and the reload

TEST_F(PlayerFeedbackTest, ARefusedTapCrossesTheMarkerOutAndClicksDully) {
    const struct {
        const char* reason;
        TilePoint cell;
        bool afterShot;   // within the cool time of a first shot
        bool afterSixth;  // while reloading
        bool stepped;     // an enemy's mark on the tile
    } cases[] = {
        {"goal", GOAL_CELL, false, false, false},
        {"water", WATER_CELL, false, false, false},
        {"stepped", {9, 9}, false, false, true},
        {"notTile", START_CELL, false, false, false},  // the enemies standing there
        {"coolTime", {9, 9}, true, false, false},
        {"reload", {9, 9}, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        RestartRuntime();
        OpenMatch();
        StartPlay();
        if (c.afterShot) {
            TapTile({12, 9});
            ASSERT_EQ(CountShots(), 1);
        }
        if (c.afterSixth) {
            Project::IngameSceneAccess::SetReload(Scene(), 0, 1.2f);
        }
        if (c.stepped) {
            Scene().RideTile(c.cell);
        }
        events.clear();
        Device().ClearCalls();
        // Asked before the tap, the match's own answer names the reason the tap is refused for.
        const glm::vec2 point = TileScreenPoint(c.cell);
        EXPECT_STREQ(
            Project::ShotRefusalName(Scene().CheckShot(glm::vec3(point.x, point.y, 0.0f)).refusal),
            c.reason);
        TapTile(c.cell);
        EXPECT_EQ(Refusals(), std::vector<std::string>{c.reason});
        EXPECT_EQ(CountShots(), 0);
        EXPECT_TRUE(Playing().IsTargetRefused());
        EXPECT_TRUE(Playing().TargetMarkerCross()->Object().ActiveInHierarchy());
        EXPECT_EQ(CountPlayed("SE007"), 1);
        EXPECT_EQ(CountPlayed("SE001"), 0);  // never the shot's sound

        // The next accepted tap shows the marker plain again.
        StepSeconds(1.5);
        TapTile({11, 9});
        EXPECT_EQ(CountShots(), 1);
        EXPECT_FALSE(Playing().IsTargetRefused());
        EXPECT_FALSE(Playing().TargetMarkerCross()->Object().ActiveInHierarchy());
    }
}

TEST_F(PlayerFeedbackTest, TheReloadRefillsTheSlotsOneAfterAnotherWithASoundAtEachEnd) {
    OpenMatch();
    StartPlay();
    Project::BulletView* bullets = Playing().GetBulletView();
    auto refilled = [&] {
        std::vector<float> amounts;
        for (std::size_t i = 0; i < bullets->BulletElementCount(); ++i) {
            const Engine::UiImage* refill = bullets->BulletElement(i)->RefillImage();
            amounts.push_back(refill->Object().ActiveInHierarchy() ? refill->fillAmount : 0.0f);
        }
        return amounts;
    };
    Device().ClearCalls();
    // The last bullet through the work queue, as a sixth shot is.
    Project::IngameSceneAccess::SetReload(Scene(), 1, 0.0f);
    Project::IngameSceneAccess::RequestShot(Scene(), {9, 9});
    Step();
    ASSERT_FLOAT_EQ(Scene().ReloadTimer(), 1.2f);
    EXPECT_EQ(CountPlayed("SE008"), 1);  // the magazine out

    // The slots fill one after another, never emptying on the way: a quarter of the 1.2 s
    // fills one slot and half the next, and every frame holds at least as much as the one
    // before.
    auto total = [&] {
        float sum = 0.0f;
        for (float amount : refilled()) {
            sum += amount;
        }
        return sum;
    };
    float previous = total();
    EXPECT_LT(previous, 0.2f);
    for (int frame = 0; frame < 18; ++frame) {
        Step();
        ASSERT_GE(total(), previous) << frame;
        previous = total();
    }
    const std::vector<float> quarter = refilled();
    EXPECT_FLOAT_EQ(quarter[0], 1.0f);
    EXPECT_NEAR(quarter[1], 0.5f, 0.1f);
    for (std::size_t i = 2; i < quarter.size(); ++i) {
        EXPECT_FLOAT_EQ(quarter[i], 0.0f) << i;
    }

    // Half of the 1.2 s: three slots full again, the others empty.
    for (int frame = 0; frame < 18; ++frame) {
        Step();
        ASSERT_GE(total(), previous) << frame;
        previous = total();
    }
    std::vector<float> half = refilled();
    EXPECT_EQ(ShownLoadedBullets(), 0);
    for (std::size_t i = 0; i < half.size(); ++i) {
        if (i < 2) {
            EXPECT_FLOAT_EQ(half[i], 1.0f) << i;
        } else if (i > 3) {
            EXPECT_FLOAT_EQ(half[i], 0.0f) << i;
        }
    }
    EXPECT_GT(half[2], 0.5f);
    EXPECT_LT(half[3], 0.5f);
    EXPECT_EQ(CountPlayed("SE009"), 0);

    StepSeconds(0.65);
    EXPECT_EQ(Scene().BulletNumber(), 6);
    EXPECT_EQ(ShownLoadedBullets(), 6);
    EXPECT_EQ(refilled(), std::vector<float>(6, 0.0f));
    EXPECT_EQ(CountPlayed("SE009"), 1);  // the magazine home
}

// ---------------------------------------------------------------------------------------------
// The sounds of a match

TEST_F(PlayerFeedbackTest, ACutThatSinksManyTilesBreaksGlassOnceAndTheFallsSplash) {
    OpenMatch();
    StartPlay();
    Device().ClearCalls();
    for (const TilePoint& leg : LEGS) {
        Project::IngameSceneAccess::RequestShot(Scene(), leg);
        Step();
        // Every cut is heard: its own tile, and the last one a whole start area with it.
        EXPECT_EQ(CountPlayed("SE002"), 1) << leg.x << "," << leg.y;
        Device().ClearCalls();
        StepSeconds(0.2);
    }
    EXPECT_GT(CountSinks("unreachable"), 50);
    WaitForResult();
    EXPECT_EQ(CountPlayed("SE004"), 1);  // the win cue
    EXPECT_EQ(CountPlayed("SE005"), 0);
    Device().ClearCalls();
    ASSERT_TRUE(StepUntil([this] { return Scene().EnemyCount() == 0; }, 60 * 10));
    // Five falling together make one splash, not five.
    EXPECT_EQ(CountPlayed("SE003"), 1);
}

TEST_F(PlayerFeedbackTest, ALossPlaysTheLoseCueAndTheContinueTapIsHeard) {
    OpenMatch();
    StartPlay();
    Device().ClearCalls();
    WaitForResult();
    EXPECT_EQ(CountPlayed("SE005"), 1);
    EXPECT_EQ(CountPlayed("SE004"), 0);
    ASSERT_TRUE(StepUntil([this] {
        return Scene().GetIngameView()->GetLoseResultView()->Object().ActiveInHierarchy();
    }));
    Device().ClearCalls();
    TapAt(glm::vec2(Rt().ScreenSize()) * 0.5f);
    EXPECT_EQ(CountPlayed("SE006"), 1);
}

// ---------------------------------------------------------------------------------------------
// The stage on every view

TEST_F(PlayerFeedbackTest, EveryViewNamesTheStageBeingPlayed) {
    for (int stageId : {1, 2, 7}) {
        SCOPED_TRACE(stageId);
        RestartRuntime();
        OpenMatch(stageId);
        const std::string expected = "Stage " + std::to_string(stageId);
        EXPECT_EQ(Home().StageLabel()->text, expected);
        EXPECT_TRUE(Home().StageLabel()->Object().ActiveInHierarchy());
        EXPECT_FALSE(Playing().StageLabel()->Object().ActiveInHierarchy());
        StartPlay();
        EXPECT_EQ(Playing().StageLabel()->text, expected);
        EXPECT_TRUE(Playing().StageLabel()->Object().ActiveInHierarchy());
        EXPECT_EQ(Scene().GetIngameView()->GetClearResultView()->StageLabel()->text, expected);
        EXPECT_EQ(Scene().GetIngameView()->GetLoseResultView()->StageLabel()->text, expected);
    }
}

}  // namespace
