#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/UiButton.h"
#include "game/app/BestRecords.h"
#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/app/SoundManager.h"
#include "game/board/BoardCatalogue.h"
#include "game/match/IngameScene.h"
#include "game/views/BoardSelectView.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "persistence/PlayerPrefs.h"

namespace Project {

namespace {

CommonData* Common() {
    SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? manager->GetCommonData() : nullptr;
}

// "Pattern_17x17_Easy3" reads "17x17 Easy3".
std::string BoardDisplayName(std::string_view patternName) {
    std::string name(patternName);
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

std::string BestText(const std::optional<MatchScore>& best) {
    return best ? fmt::format("best {}", best->shots) : "best -";
}

}  // namespace

void IngameScene::PrepareBoardFigures() {
    _boardNumber = 0;
    _par.reset();
    CommonData* common = Common();
    if (common == nullptr || _tilePatternData == nullptr) {
        return;
    }
    const BoardCatalogue* boards = common->Boards();
    const BoardEntry* entry =
        boards != nullptr ? boards->FindPattern(_tilePatternData->Name()) : nullptr;
    if (entry != nullptr) {
        _par = entry->par;
    }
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
    home->InitializeMenu([this] { OnClickBoards(); }, nullptr);
    CommonData* common = Common();
    const bool hasBoards = common != nullptr && common->Boards() != nullptr;
    if (Engine::UiButton* boards = home->BoardsButton()) {
        boards->interactable = hasBoards;
    }
    if (common != nullptr && common->showBoardSelect) {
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
        traced.push_back(
            {{"number", entry.number},
             {"pattern", std::string(entry.pattern->Name())},
             {"par", entry.par},
             {"open", isOpen},
             {"best", best ? nlohmann::ordered_json(best->shots) : nlohmann::ordered_json()}});
        rows.push_back(
            {fmt::format("{}. {}  par {}  {}", entry.number, name, entry.par, state), isOpen});
    }
    const BoardSelectView* select = _ingameView.Get()->GetBoardSelectView();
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
    common->selectedBoard = number;
    GotoNextScene(INGAME_SCENE_NAME);
}

void IngameScene::OnClickBack() {
    CommonData* common = Common();
    if (common == nullptr || _state != State::Home) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    if (common->selectedBoard != 0) {
        // The board behind the select is not the stage's: the stage loop loads again.
        common->selectedBoard = 0;
        GotoNextScene(INGAME_SCENE_NAME);
        return;
    }
    _ingameView.Get()->SetHomeLayout([this] { OnClickStartPlay(); }, [this] { OnClickLogo(); });
}

void IngameScene::RecordShot() {
    if (_shotsFired == 0) {
        _firstShotTime = GetRuntime().GetTime().TimeSinceStart();
    }
    ++_shotsFired;
}

void IngameScene::ScoreTheWin() {
    MatchScore score;
    score.shots = _shotsFired;
    score.seconds =
        _shotsFired > 0 ? GetRuntime().GetTime().TimeSinceStart() - _firstShotTime : 0.0;
    _score = score;
    const int stars = MatchScore::Stars(score.shots, _par);
    const std::string boardName(_tilePatternData != nullptr ? _tilePatternData->Name() : "");
    const std::optional<MatchScore> before = BestRecords::Best(boardName);
    const bool isNewBest = BestRecords::Offer(boardName, score);
    if (isNewBest && !PlayerPrefs::Save()) {
        Engine::LogWarning("The best on {} is kept for the next save", boardName);
    }
    const MatchScore& best = isNewBest ? score : *before;
    _ingameView.Get()->GetClearResultView()->ShowScore(
        ScoreText(score, _par), StarsText(stars),
        isNewBest && before ? "New best!" : fmt::format("Best: {}", ScoreText(best, std::nullopt)));
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("par", {{"shots", score.shots},
                           {"seconds", std::round(score.seconds * 1000.0) / 1000.0},
                           {"par", _par ? nlohmann::ordered_json(*_par) : nlohmann::ordered_json()},
                           {"stars", stars},
                           {"best", isNewBest}});
    }
}

bool IngameScene::ReturnToBoardSelect() {
    CommonData* common = Common();
    if (_boardNumber == 0 || common == nullptr) {
        return false;
    }
    common->showBoardSelect = true;
    GotoNextScene(INGAME_SCENE_NAME);
    return true;
}

}  // namespace Project
