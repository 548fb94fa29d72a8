#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "game/app/StageDataLoader.h"
#include "game/app/Transition.h"
#include "game/board/BoardCatalogue.h"
#include "game/board/ProvenDailyBoard.h"

namespace Engine {
class Runtime;
}

namespace Project {

class TilePattern;

// What every scene shares for the whole run: the player's settings (kept in PlayerPrefs under
// fixed keys), the fader and the stage table. The project scene manager makes the one
// instance at start-up; reach it as SceneManager::Instance()->GetCommonData().
class CommonData {
public:
    static constexpr const char* PLAYER_PREFS_KEY_IS_SOUND_ON = "isSoundOn";
    static constexpr const char* PLAYER_PREFS_KEY_IS_VIBRATION_ON = "isVibrationOn";
    static constexpr const char* PLAYER_PREFS_KEY_STAGE_ID = "stageId";
    // Set once the player has gone through (or skipped) the first-play lesson; a save without
    // it (made before the lesson existed) reads as not yet seen.
    static constexpr const char* PLAYER_PREFS_KEY_IS_LESSON_SEEN = "isLessonSeen";

    // Loads the stage table; throws Kiln::CsvDataError when it is missing or malformed.
    explicit CommonData(Engine::Runtime& runtime);
    ~CommonData();
    CommonData(const CommonData&) = delete;
    CommonData& operator=(const CommonData&) = delete;

    // Sound effects play only while this is on; music started while it is off starts paused.
    // The home view's switch flips it (PlayerSettings).
    bool isSoundOn = true;
    // The game vibrates only while this is on (PlayerSettings); the home view's switch flips it.
    bool isVibrationOn = false;
    // The current stage, counted from 1; 0 until LoadPlayData.
    int stageId = 0;
    // A board the match plays instead of its stage's own; none in play. The solver and its tests
    // play every built-in board through the real match with it.
    const TilePattern* boardOverride = nullptr;
    // The first-play lesson has been through, saved with the rest.
    bool isLessonSeen = false;
    // Whether this run teaches a first play at all: the window and the page do; the headless
    // runner (and a scripted run) only when asked, so that its scripts keep their meaning. Not
    // saved.
    bool isLessonOffered = false;
    // The next load of the match starts play at once, past its home view (a restart). Not
    // saved.
    bool startPlayOnLoad = false;
    // What the next load of the match plays besides the stage loop, chosen on the board
    // select: a board of the catalogue by its number (0: the stage loop). Not saved: a new run
    // starts in the stage loop.
    int selectedBoard = 0;
    // The next load of the match opens on the board select instead of the home view (a board
    // match's result was tapped).
    bool showBoardSelect = false;
    // The day's board: asked for once a run from the platform's proven board service, then
    // made away from the frames; `playDaily` makes the next load of the match play it.
    enum class DailyPhase { NotAsked, Making, Ready, Failed };
    DailyPhase dailyPhase = DailyPhase::NotAsked;
    std::optional<ProvenDailyBoard> daily;
    bool playDaily = false;
    // Matches lost (or given up) in a row on one board, `lossesBoard` (a win, or a match on
    // another board, starts it again); the hint shows after two. The stage loop keeps its board
    // until a win, so this is the losses on the current stage there; a board of the select or the
    // day's board counts for itself, not for the stage. Not saved: a new run starts from none.
    int lossesInARow = 0;
    std::string lossesBoard;
    int LossesInARowOn(std::string_view board) const {
        return board == lossesBoard ? lossesInARow : 0;
    }
    void CountLossOn(std::string_view board) {
        lossesInARow = LossesInARowOn(board) + 1;
        lossesBoard = board;
    }
    Engine::Handle<Transition> transition;
    StageDataLoader stageDataLoader;

    // Absent keys give their first-run values: sound on, vibration on, stage 1, the lesson not
    // seen. A switch reads as on for any non-zero value.
    void LoadPlayData();
    // Writes every key (switches as 1 / 0; the lesson's only once seen) and saves the store once.
    // True only when the file reached the disk; a failed save is logged by the store and stays
    // pending there, so the next save (or pause) writes it. Every save that reaches the disk, this
    // one or a later one at a pause, traces "save" with the three values as written.
    bool SavePlayData();
    // The stage after a win: one more, except that the highest int stays where it is.
    void AdvanceStage();

    // The board select's boards, read from the assets at the first ask; none (logged once) when
    // the build made no catalogue or it cannot be read.
    const BoardCatalogue* Boards();
    // The board the next match plays instead of its stage's: the solver's override, else the
    // daily board when chosen, else the selected board; none in the stage loop.
    const TilePattern* MatchBoard();

    // A list of integers kept under one key as a comma-joined text. Any piece that is not an
    // integer (an empty one included) gives back `defaultValue` whole. The best results use
    // them (BestRecords).
    static std::vector<int> GetPlayerPrefsCsv(const std::string& key,
                                              std::vector<int> defaultValue);
    // Does not save the store.
    static void SetPlayerPrefsCsv(const std::string& key, const std::vector<int>& list);

private:
    void TraceSave();

    Engine::Runtime& _runtime;
    int _savedListener = 0;
    bool _boardsLoaded = false;
    std::optional<BoardCatalogue> _boards;
};

}  // namespace Project
