/*
 * Runs the matches outside the stage loop, a board picked from the catalogue or the board of the
 * day, and scores the wins of every kind of match. A click writes the choice to CommonData as
 * selectedBoard or playDaily and loads the scene again, and PrepareBoardFigures then turns it into
 * _boardNumber, _isDaily and _par. ScoreTheWin reads those figures, so they must be set before a
 * win is scored. ReturnFromSideMatch reads them too, to decide where the player goes next. The
 * daily board arrives later: BindHomeMenu asks for it and PollDailyBoard collects the answer.
 */
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/ProvenBoardService.h"
#include "engine/Runtime.h"
#include "engine/ui/UiButton.h"
#include "game/app/BestRecords.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/app/SoundManager.h"
#include "game/board/BoardCatalogue.h"
#include "game/board/ProvenDailyBoard.h"
#include "game/match/IngameScene.h"
#include "game/views/BoardSelectView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "persistence/PlayerPrefs.h"

namespace Project {

namespace {

// Null both when there is no scene manager and when the manager holds no common data, so callers
// test one pointer for both cases.
CommonData* Common() {
    SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? manager->GetCommonData() : nullptr;
}

// "Pattern_17x17_Easy3" reads "17x17 Easy3".
std::string BoardDisplayName(std::string_view patternName) {
    std::string name(patternName);
    // Only a leading prefix goes, and 8 is its length: "Pattern_17x17_Easy3" becomes "17x17_Easy3"
    // before the loop turns the underscore into a space. A name without the prefix keeps all its
    // words.
    if (name.starts_with("Pattern_")) {
        name.erase(0, 8);
    }
    for (char& c : name) {
        if (c == '_') {
            c = ' ';
        }
    }
    return name;
}

// Gives the shots alone, without the time: "best 5", or "best -" for an open board that has not
// been won yet.
std::string BestText(const std::optional<MatchScore>& best) {
    return best ? fmt::format("best {}", best->shots) : "best -";
}

}  // namespace

void IngameScene::PrepareBoardFigures() {
    // Cleared before any early return, so a match that matches no case below counts as a plain
    // stage match: number 0, not daily, no par.
    _boardNumber = 0;
    _isDaily = false;
    _par.reset();
    CommonData* common = Common();
    if (common == nullptr || _tilePatternData == nullptr) {
        return;
    }
    // The flag alone is not enough. The pattern in play must be the very object the daily board
    // owns, compared by address, so a scene that loaded some other pattern is never scored or
    // titled as the daily. A board override rules the daily out as well.
    if (common->boardOverride == nullptr && common->playDaily && common->daily &&
        _tilePatternData == &common->daily->board->Pattern()) {
        _isDaily = true;
        _par = common->daily->par;
        const std::string date = common->daily->date.Text();
        _ingameView.Get()->SetTitleText("Daily " + date);
        Engine::Trace& trace = GetRuntime().GetTrace();
        if (trace.IsEnabled()) {
            trace.Emit("daily", {{"op", "play"}, {"date", date}, {"par", *_par}});
        }
        return;
    }
    // The par is looked up by pattern name whatever started the match, so a stage whose pattern is
    // in the catalogue gets a par too, while its _boardNumber stays 0.
    const BoardCatalogue* boards = common->Boards();
    const BoardEntry* entry =
        boards != nullptr ? boards->FindPattern(_tilePatternData->Name()) : nullptr;
    if (entry != nullptr) {
        _par = entry->par;
    }
    // Only a picked board gets a number and a title of its own. The number is what later marks the
    // match as a side match in ScoreTheWin and ReturnFromSideMatch.
    if (common->boardOverride == nullptr && common->selectedBoard > 0 && entry != nullptr) {
        _boardNumber = common->selectedBoard;
        _ingameView.Get()->SetTitleText(fmt::format("Board {}", _boardNumber));
        Engine::Trace& trace = GetRuntime().GetTrace();
        if (trace.IsEnabled()) {
            trace.Emit("board", {{"op", "play"},
                                 {"number", _boardNumber},
                                 {"pattern", std::string(_tilePatternData->Name())},
                                 {"par", entry->par}});
        }
    }
}

void IngameScene::BindHomeMenu() {
    HomeView* home = _ingameView.Get()->GetHomeView();
    home->InitializeMenu([this] { OnClickBoards(); }, [this] { OnClickDaily(); });
    CommonData* common = Common();
    const bool hasBoards = common != nullptr && common->Boards() != nullptr;
    if (Engine::UiButton* boards = home->BoardsButton()) {
        boards->interactable = hasBoards;
    }
    // The phase leaves NotAsked before the request goes out, so binding the menu again after a
    // scene load does not ask twice. Where the platform has no service the phase stays NotAsked
    // and the daily button stays hidden.
    if (common != nullptr && common->dailyPhase == CommonData::DailyPhase::NotAsked &&
        common->boardOverride == nullptr) {
        if (Engine::ProvenBoardService* service = GetRuntime().GetPlatform().ProvenBoards()) {
            common->dailyPhase = CommonData::DailyPhase::Making;
            service->Request();
        }
    }
    // A board that became ready before this load shows its button at once; one still in the making
    // is shown by PollDailyBoard.
    home->ShowDaily(common != nullptr && common->dailyPhase == CommonData::DailyPhase::Ready);
    if (common != nullptr && common->showBoardSelect) {
        // The flag works once. It is cleared even when there is no catalogue to show, so a later
        // load opens on the plain home view.
        common->showBoardSelect = false;
        if (hasBoards) {
            ShowBoardSelect();
        }
    }
}

void IngameScene::OnClickBoards() {
    if (_state != State::Home) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    ShowBoardSelect();
}

void IngameScene::ShowBoardSelect() {
    CommonData* common = Common();
    const BoardCatalogue* boards = common != nullptr ? common->Boards() : nullptr;
    if (boards == nullptr) {
        return;
    }
    // A board counts as won once any best is recorded under its pattern name; the catalogue asks
    // this to decide which boards are open.
    const auto isWon = [](const BoardEntry& entry) {
        return BestRecords::Best(entry.pattern->Name()).has_value();
    };
    std::vector<BoardSelectView::Row> rows;
    nlohmann::ordered_json traced = nlohmann::ordered_json::array();
    for (const BoardEntry& entry : boards->Entries()) {
        const bool isOpen = boards->IsOpen(entry.number, isWon);
        const std::string name = BoardDisplayName(entry.pattern->Name());
        const std::optional<MatchScore> best = BestRecords::Best(entry.pattern->Name());
        const std::string state = isOpen ? BestText(best) : "locked";
        // The trace carries the same facts as the row, but as values: "best" is null for a board
        // without a record, even where the row says "locked".
        traced.push_back(
            {{"number", entry.number},
             {"pattern", std::string(entry.pattern->Name())},
             {"par", entry.par},
             {"open", isOpen},
             {"best", best ? nlohmann::ordered_json(best->shots) : nlohmann::ordered_json()}});
        // An open third board could read "3. 17x17 Easy3  par 4  best 5". The second value tells
        // the view whether the row is open.
        rows.push_back(
            {fmt::format("{}. {}  par {}  {}", entry.number, name, entry.par, state), isOpen});
    }
    const BoardSelectView* select = _ingameView.Get()->GetBoardSelectView();
    // Too many boards only draws a warning; the full list still goes to the view.
    if (select != nullptr && static_cast<int>(rows.size()) > select->RowCount()) {
        Engine::LogWarning("The board select shows {} of the catalogue's {} boards",
                           select->RowCount(), rows.size());
    }
    _ingameView.Get()->SetBoardSelectLayout(
        rows, [this](int number) { OnClickBoard(number); }, [this] { OnClickBack(); });
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("board", {{"op", "select"}, {"boards", std::move(traced)}});
    }
}

void IngameScene::OnClickBoard(int number) {
    CommonData* common = Common();
    if (common == nullptr || _state != State::Home) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    // The two choices exclude each other. PrepareBoardFigures tests the daily first, so playDaily
    // has to be cleared when a board is picked.
    common->selectedBoard = number;
    common->playDaily = false;
    GotoNextScene(INGAME_SCENE_NAME);
}

void IngameScene::OnClickBack() {
    CommonData* common = Common();
    if (common == nullptr || _state != State::Home) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    // With neither choice set, the home behind the list is already the stage's, and putting its
    // layout back is enough without a load.
    if (common->selectedBoard != 0 || common->playDaily) {
        // The board behind the select is not the stage's: the stage loop loads again.
        common->selectedBoard = 0;
        common->playDaily = false;
        GotoNextScene(INGAME_SCENE_NAME);
        return;
    }
    _ingameView.Get()->SetHomeLayout([this] { OnClickStartPlay(); }, [this] { OnClickLogo(); });
}

// The mirror of OnClickBoard: the daily is chosen and the board number cleared. It needs a parsed
// daily board, since the next scene reads its pattern, par and date.
void IngameScene::OnClickDaily() {
    CommonData* common = Common();
    if (common == nullptr || _state != State::Home || !common->daily) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    common->selectedBoard = 0;
    common->playDaily = true;
    GotoNextScene(INGAME_SCENE_NAME);
}

// Does nothing unless a request is under way, so it can be called repeatedly. An empty poll leaves
// the phase at Making for the next call; an answer moves it to Ready or Failed, and polling ends
// there.
void IngameScene::PollDailyBoard() {
    CommonData* common = Common();
    if (common == nullptr || common->dailyPhase != CommonData::DailyPhase::Making) {
        return;
    }
    Engine::ProvenBoardService* service = GetRuntime().GetPlatform().ProvenBoards();
    if (service == nullptr) {
        return;
    }
    const std::optional<Engine::ProvenBoardService::Answer> answer = service->Poll();
    if (!answer) {
        return;
    }
    Engine::Trace& trace = GetRuntime().GetTrace();
    // The text has two uses: it is the board to parse when the answer is ok, and otherwise the
    // reason that goes into the warning.
    std::string error = answer->text;
    std::optional<ProvenDailyBoard> daily;
    if (answer->ok) {
        daily = ProvenDailyBoard::Parse(answer->text, error);
    }
    // Reached by a refused answer and by a text that does not parse. Failed is neither NotAsked
    // nor Making, so the board is not requested or polled again while this common data keeps the
    // phase.
    if (!daily) {
        common->dailyPhase = CommonData::DailyPhase::Failed;
        Engine::LogWarning("No daily board today: {}", error);
        if (trace.IsEnabled()) {
            trace.Emit("daily", {{"op", "failed"}});
        }
        return;
    }
    // The board is stored before the phase says Ready, because the trace below and the daily
    // button's click read it from the common data.
    common->daily = std::move(daily);
    common->dailyPhase = CommonData::DailyPhase::Ready;
    if (trace.IsEnabled()) {
        trace.Emit("daily", {{"op", "ready"},
                             {"date", common->daily->date.Text()},
                             {"par", common->daily->par},
                             {"pattern", std::string(common->daily->board->Pattern().Name())}});
    }
    // In any other state the button waits for the next BindHomeMenu, which reads the phase.
    if (_state == State::Home) {
        _ingameView.Get()->GetHomeView()->ShowDaily(true);
    }
}

// Needs the score ScoreTheWin leaves in _score, so a share before a win does nothing.
void IngameScene::OnClickShare() {
    CommonData* common = Common();
    if (common == nullptr || !common->daily || !_score) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    const std::string text =
        ProvenDailyBoard::ShareText(common->daily->date, _score->shots, common->daily->par,
                                    MatchScore::Stars(_score->shots, common->daily->par));
    GetRuntime().GetPlatform().Share(text);
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("share", {{"text", text}});
    }
}

void IngameScene::RecordShot() {
    // Tested before the count goes up, so only the first shot sets the start time and the wait
    // before it is not scored.
    if (_shotsFired == 0) {
        _firstShotTime = GetRuntime().GetTime().TimeSinceStart();
    }
    ++_shotsFired;
}

void IngameScene::ScoreTheWin() {
    MatchScore score;
    score.shots = _shotsFired;
    // With a first shot at 12.0 and the win at 15.2 the time is 3.2 seconds. Without a shot there
    // is no start time to subtract, so it is 0.
    score.seconds =
        _shotsFired > 0 ? GetRuntime().GetTime().TimeSinceStart() - _firstShotTime : 0.0;
    _score = score;
    const int stars = MatchScore::Stars(score.shots, _par);
    const std::string boardName(_tilePatternData != nullptr ? _tilePatternData->Name() : "");
    // The daily board keeps one best, for its date; a key a day would grow the save for ever.
    CommonData* common = Common();
    const int dailyDate =
        _isDaily && common != nullptr && common->daily ? common->daily->date.Number() : 0;
    // Read before the offer below, which may replace the stored best; the result text needs to
    // know whether there was an earlier one.
    const std::optional<MatchScore> before =
        _isDaily ? BestRecords::DailyBest(dailyDate) : BestRecords::Best(boardName);
    const bool isNewBest =
        _isDaily ? BestRecords::OfferDaily(dailyDate, score) : BestRecords::Offer(boardName, score);
    // In the stage loop the save of the won stage at the win writes the best with it: one save.
    const bool isSideMatch = _boardNumber != 0 || _isDaily;
    // The order of the tests matters: Save runs only for a new best in a side match, and a failed
    // save costs a warning, not the result view.
    if (isNewBest && isSideMatch && !PlayerPrefs::Save()) {
        Engine::LogWarning("The best on {} is kept for the next save", boardName);
    }
    // Reading the earlier best relies on the offer accepting a score whenever none is stored; a
    // refused offer must mean that there was one.
    const MatchScore& best = isNewBest ? score : *before;
    ClearResultView* clear = _ingameView.Get()->GetClearResultView();
    clear->ShowShare(_isDaily ? std::function<void()>([this] { OnClickShare(); }) : nullptr);
    // "New best!" needs an earlier best to beat. A first win shows its own score instead, such as
    // "Best: 5 shots  3.2 s", with no par because none is passed.
    clear->ShowScore(
        ScoreText(score, _par), StarsText(stars),
        isNewBest && before ? "New best!" : fmt::format("Best: {}", ScoreText(best, std::nullopt)));
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        // Seconds are rounded to the millisecond for the trace: 3.21678 becomes 3.217. A board
        // without a par is traced as null.
        trace.Emit("par", {{"shots", score.shots},
                           {"seconds", std::round(score.seconds * 1000.0) / 1000.0},
                           {"par", _par ? nlohmann::ordered_json(*_par) : nlohmann::ordered_json()},
                           {"stars", stars},
                           {"best", isNewBest}});
    }
}

// False means a stage match, or no common data, and nothing has been changed; true means the next
// scene is already on its way.
bool IngameScene::ReturnFromSideMatch() {
    CommonData* common = Common();
    if (common == nullptr || (_boardNumber == 0 && !_isDaily)) {
        return false;
    }
    // After a daily the next load is the stage's home. After a board selectedBoard stays set and
    // the list opens over that board, until OnClickBack clears the number.
    if (_isDaily) {
        common->playDaily = false;
    } else {
        common->showBoardSelect = true;
    }
    GotoNextScene(INGAME_SCENE_NAME);
    return true;
}

}  // namespace Project
