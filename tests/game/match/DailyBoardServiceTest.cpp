/*
 * Runs the app from its Boot scene with a scripted board service in place of the real one, and
 * checks when the home view offers the daily board. The fake counts requests and polls into
 * integers owned by the fixture, so a test can still read them after handing the fake to the
 * platform. One test follows a proven board from waiting to ready; the other feeds in answers that
 * must end in a "failed" event with the button still hidden.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/ProvenBoardService.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "game/app/AppTestFixture.h"
#include "game/app/SceneManager.h"
#include "game/match/IngameScene.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"

namespace {

// Stands in for the child process: answers after a number of polls, never blocking.
class FakeProvenBoards final : public Engine::ProvenBoardService {
public:
    FakeProvenBoards(int pollsBeforeAnswer, Answer answer, int& polls, int& requests)
        : _pollsBeforeAnswer(pollsBeforeAnswer),
          _answer(std::move(answer)),
          _polls(polls),
          _requests(requests) {}
    void Request() override { ++_requests; }
    std::optional<Answer> Poll() override {
        // Polls before a request or after the answer return early and are not counted, so the
        // answer is handed out once.
        if (_requests == 0 || _answered) {
            return std::nullopt;
        }
        // The count rises before the comparison: with 90, polls 1 to 89 return nothing and poll 90
        // delivers.
        if (++_polls < _pollsBeforeAnswer) {
            return std::nullopt;
        }
        _answered = true;
        return _answer;
    }

private:
    int _pollsBeforeAnswer;
    Answer _answer;
    int& _polls;
    int& _requests;
    bool _answered = false;
};

// A small proven board: a start over two legs standing on the goal row.
const char* const PROOF = R"({"date": "2027-01-04", "attempt": 0,
    "board": {"name": "Daily_2027-01-04", "rows": [
        ".......", "..oSo..", ".ooooo.", ".oo.oo.", ".oo.oo.", ".oo.oo.", "GGGGGGG", "......."]},
    "par": 4, "wins": true})";

class DailyBoardServiceTest : public Testing::AppTest {
protected:
    Project::HomeView* Home() {
        auto* manager = Project::SceneManager::Instance();
        auto* match = dynamic_cast<Project::IngameScene*>(manager->CurrentPrimaryScene());
        // Null while another kind of scene is primary, so callers must check.
        return match != nullptr ? match->GetIngameView()->GetHomeView() : nullptr;
    }
    bool DailyShows() {
        Project::HomeView* home = Home();
        return home != nullptr && home->DailyButton()->Object().ActiveInHierarchy();
    }
    int polls = 0;
    int requests = 0;
};

}  // namespace

TEST_F(DailyBoardServiceTest, FramesGoOnWhileTheBoardIsMadeAndDailyShowsOnceItIsReady) {
    // The fake goes in before Boot opens, because the request has already been made by the time
    // Home is reached.
    _platform.SetProvenBoards(std::make_unique<FakeProvenBoards>(
        90, Engine::ProvenBoardService::Answer{true, PROOF}, polls, requests));
    Open("Boot");
    ASSERT_TRUE(StepUntilEvent("state", "state", "Home"));
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(DailyShows());
    // Every frame asks once and goes on; the home view answers taps meanwhile.
    const int pollsBefore = polls;
    Step(30);
    // Holds only while the answer is still pending, since polls stop counting after it.
    EXPECT_EQ(polls - pollsBefore, 30);
    for (const auto& event : events) {
        EXPECT_NE(event["event"], "daily") << event.dump();
    }
    EXPECT_FALSE(DailyShows());
    ASSERT_TRUE(StepUntilEvent("daily", "op", "ready"));
    EXPECT_TRUE(DailyShows());
    Step(60);
    EXPECT_EQ(requests, 1);  // asked once a run
}

TEST_F(DailyBoardServiceTest, AFailedOrUnprovenAnswerOffersNoDailyBoard) {
    const Engine::ProvenBoardService::Answer answers[] = {
        {false, "the daily board's proof failed (status 1)"},
        {true, R"({"date": "2027-01-04", "board": {"rows": ["oG"]}, "par": 1, "wins": false})"},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.text);
        RestartRuntime();
        // The counters carry over between rounds: the first fake answers on its second poll, the
        // next on its first, as 3 is not below 2.
        _platform.SetProvenBoards(std::make_unique<FakeProvenBoards>(2, answer, polls, requests));
        Open("Boot");
        ASSERT_TRUE(StepUntilEvent("daily", "op", "failed"));
        Step(10);
        EXPECT_FALSE(DailyShows());
    }
}
