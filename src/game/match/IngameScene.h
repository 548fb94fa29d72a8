#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Sequence.h"
#include "game/actors/EffectId.h"
#include "game/actors/TileType.h"
#include "game/app/SceneBase.h"
#include "game/board/TilePattern.h"
#include "game/board/TilePoint.h"
#include "game/match/EnemyCensus.h"
#include "game/match/EnemyStartTilePoint.h"
#include "game/match/MatchFeedback.h"
#include "game/match/MatchScore.h"
#include "game/match/ShotRefusal.h"

namespace Engine {
class Camera;
class SceneObject;
}  // namespace Engine

namespace Pathfinding {
class LocalAvoidanceSimulator;
class Pathfinder;
}  // namespace Pathfinding

namespace Project {

class DebugGUI;
class Enemy;
class Gun;
class HintMarker;
class IngameView;
class Tile;

// The root component of the scene "Ingame", which plays one stage: it loads the stage's board,
// shows the home view, starts play on a tap, and runs the match's frame loop (reload, touch
// cool time, shooting). Every change of the path-finding graph (building the board, each shot
// and the regions it cuts off) runs inside a work item of the path-finding package.
//
// Actors call back into it: tiles for the pooled glass-break effect, enemies for the goal
// positions, the tiles and the stepped marks.
//
// A match in play can be paused under its pause menu (the pause button, the back key, or the
// platform taking the app away: it comes back under the menu), and its first play on stage 1
// teaches the game in a short lesson. Both hold the app paused, so nothing of the match runs
// beneath them; play goes on only from the menu's Resume or the lesson's end.
class IngameScene : public SceneBase {
public:
    enum class State : std::int32_t {
        Loading = 0,
        Home = 1,
        Playing = 2,
        WinResult = 3,
        LoseResult = 4,
    };
    static const char* StateName(State state);

    // The glass-break pool's least size; a board with more tiles that can sink gets more.
    static constexpr int EFFECT_POOL_NUMBER_GLASS_CRACKED = 100;
    static constexpr float TILE_RECOVERY_CHECK_INTERVAL = 0.25f;
    // After the win camera has arrived, a moment before the enemies fall.
    static constexpr float WIN_MOTION_DELAY = 0.6f;

    // What the scene is authored with. Templates are resource paths; an empty path means the
    // scene has no such template.
    struct Parts {
        IngameView* ingameView = nullptr;
        Engine::Camera* gameCamera = nullptr;
        Gun* gun = nullptr;
        Engine::SceneObject* ground = nullptr;
        std::string insideTileTemplate;
        std::string outsideTileTemplate;
        std::string poleTemplate;
        std::string fenceTemplate;
        std::string enemyTemplate;
        Pathfinding::LocalAvoidanceSimulator* localAvoidanceSimulator = nullptr;
        // Marks every goal cell over its hidden floor; empty: no marks.
        std::string goalMarkerTemplate;
        // Where a falling enemy meets the water (its splash).
        float waterHeight = 0.0f;
    };
    void SetParts(const Parts& parts);
    // The hint ring beside which the lesson stands; none: the lesson stands low.
    void SetHintMarker(HintMarker* hintMarker);

    IngameScene();
    ~IngameScene() override;

    // The match the scene manager shows now; none while another scene is primary.
    static IngameScene* Current();

    Engine::Sequence Load() override;

    // The tile at a point; none for an empty cell, a point off the board, or before the board
    // is built.
    Tile* GetTile(TilePoint tilePoint) const;
    // Stepped marks that walking enemies put on the tiles they occupy, one each, and take back
    // one at a time; a point off the board, or a cell without a tile, is ignored.
    void RideTile(TilePoint tilePoint);
    void CancelRideTile(TilePoint tilePoint);
    // Local (and world) positions of the goal cells, rows from y 0 upward, each from x 0.
    const std::vector<glm::vec3>& GoalPositions() const { return _goalPositions; }
    // Lends a pooled effect under the scene root at `localPosition` for `waitSeconds` of
    // scaled time; nothing plays when the pool is missing or empty.
    void PlayPoolEffect(EffectId effectId, const glm::vec3& localPosition, float waitSeconds);

    // What a tap at `touchPosition` (screen pixels) would do in this frame: the tile it shoots,
    // or why it shoots nothing (first of all: only a match in play shoots). Everything that asks
    // (the frame loop, the plan player, the hints, the page's test hooks) asks this, so they cannot
    // disagree. `timersAhead` seconds are taken off the reload and cool-time timers first: a caller
    // asking before a frame of that step gets the answer the frame will give, since the frame
    // counts its timers down before it reads the touch.
    struct ShotCheck {
        Tile* tile = nullptr;  // the tile the ray meets, when it meets one
        ShotRefusal refusal = ShotRefusal::None;
        bool Shoots() const { return refusal == ShotRefusal::None; }
    };
    ShotCheck CheckShot(const glm::vec3& touchPosition, float timersAhead = 0.0f) const;
    // The tile's own part of it: goal floor, sinking or sunk, stepped on; `Nothing` for no tile.
    static ShotRefusal CheckTileShot(const Tile* tile);
    // Where the centre of the cell shows on the screen (pixels from the top-left corner) through
    // the game camera; none without the camera or for a point behind it.
    std::optional<glm::vec2> TileScreenPoint(TilePoint tilePoint) const;

    State CurrentState() const { return _state; }
    int BulletNumber() const { return _bulletNumber; }
    float ReloadTimer() const { return _reloadTimer; }
    float TouchCoolTimer() const { return _touchCoolTimer; }
    // None until the load sequence has chosen the pattern.
    const TilePattern* TilePatternData() const { return _tilePatternData; }
    int TilePatternWidth() const { return _tilePatternWidth; }
    int TilePatternHeight() const { return _tilePatternHeight; }
    const std::vector<EnemyStartTilePoint>& EnemyStartTilePoints() const {
        return _enemyStartTilePoints;
    }
    std::size_t EnemyCount() const { return _enemies.size(); }
    // The enemies in spawn order, none for one destroyed meanwhile.
    Enemy* GetEnemy(std::size_t index) const;
    // A listed enemy reports each change of its state, and its end.
    void OnEnemyStateChanged(Enemy::State from, Enemy::State to) { _census.Change(from, to); }
    void OnEnemyGone(Enemy::State last) { _census.Gone(last); }
    int TileDurabilityCandidatesIndex() const { return _tileDurabilityCandidatesIndex; }
    Engine::Camera* GameCamera() const { return _gameCamera.Get(); }
    Gun* GetGun() const { return _gun.Get(); }
    IngameView* GetIngameView() const { return _ingameView.Get(); }
    Engine::SceneObject* Ground() const { return _ground.Get(); }
    // The board of the select this match plays (from 1); 0 in the stage loop.
    int BoardNumber() const { return _boardNumber; }
    bool IsDailyMatch() const { return _isDaily; }
    // The par of the board played; none when the catalogue does not know it.
    std::optional<int> Par() const { return _par; }
    int ShotsFired() const { return _shotsFired; }
    // Set at the win: how it went.
    const std::optional<MatchScore>& Score() const { return _score; }
    DebugGUI* GetDebugGUI() const { return _debugGUI.get(); }
    bool IsPauseMenuOpen() const { return _isPauseMenuOpen; }
    // The lesson's step on show (from 0); -1 while it does not show.
    int LessonStep() const { return _lessonStep; }

protected:
    void Update() override;
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;

private:
    // Tests and benchmarks reach the private steps through this.
    friend struct IngameSceneAccess;

    void SetState(State state);
    // The home view has the calm track, play the tense one; a result fades the music out.
    void PlayMusicFor(State state);
    void SetBulletNumber(int bulletNumber);
    // The board of the stage (or the override when one is set): its pattern, width and height;
    // traced as "stage".
    void ChooseTilePattern(int stageId, const TilePattern* boardOverride);
    bool IsOnBoard(TilePoint tilePoint) const;

    // Board construction.
    int GetTileId(int tileX, int tileY) const;
    template <class T>
    static void ShuffleList(std::vector<T>& list);
    void InitializeEnemyStartPoints(int enemyNumber);
    void AddEnemyStartTilePoint(int tileX, int tileY, int enemyUnitNumber);
    void InitializeTiles(Pathfinding::Pathfinder& pathfinder);
    Tile* CreateTile(const std::string& templatePath, TileType tileType, int tileX, int tileY,
                     Pathfinding::Pathfinder& pathfinder);
    void InitializeEnemies();
    // Where the units of one start cell stand: the cell's centre for one unit, else a ring of
    // radius ENEMY_UNIT_R around it starting at +x.
    static std::vector<glm::vec3> CalcEnemySpawnPositions(const EnemyStartTilePoint& startPoint);
    void SpawnEnemy(const glm::vec3& initialPosition, TilePoint initialTilePoint);

    // Play.
    void OnClickStartPlay();
    void OnClickLogo();
    void ShootTile(const glm::vec3& touchPosition);
    int GlassBreakPoolSize() const;
    void RequestRemoveTile(const glm::vec3& touchPosition, TilePoint tilePoint,
                           std::function<void()> onRemovedCallback);
    // The body of a shot's work item, before its call-back.
    void RemoveTileByShot(const glm::vec3& touchPosition, TilePoint tilePoint);
    bool InnerRemoveTile(TilePoint tilePoint, bool checkEnemy, bool checkDuralbility);
    void OnRemovedTileByTouch();
    Engine::Sequence CoPlayPoolEffect(EffectId effectId, glm::vec3 localPosition,
                                      float waitSeconds);

    // The pause menu and the lesson (IngameScenePause.cpp).
    // Opens the menu over a match in play and holds the app paused; `by` says what asked.
    void OpenPauseMenu(const char* by);
    void OnClickResume();
    void OnClickRestart();
    void OnClickHome();
    void OnClickHowToPlay();
    // Ends the match without a result and loads the stage again: its home view, or (restart)
    // straight back; the pause lets go first.
    void LeaveMatch(const char* op);
    bool IsLessonDue() const;
    void ShowLesson(bool fromMenu);
    void OnClickLessonNext();
    void EndLesson(const char* op);
    void TracePauseMenu(const char* op, const char* by);
    void TraceLesson(const char* op);

    // Reachability.
    void RemoveTileIfUnreachable(TilePoint tilePoint);
    bool CalcGoalReachableRecursive(TilePoint tilePoint);
    void InnerRemoveTileRecursive(TilePoint tilePoint);
    // What a depth-first walk does with a neighbour: enter it, pass it by, or end the walk.
    enum class WalkStep { Enter, Skip, Stop };
    // Walks from `start` (already entered) over the neighbours that `step` enters; true when a
    // step ended the walk.
    template <class StepFunction>
    bool WalkDepthFirst(TilePoint start, StepFunction step);
    void CheckUnreachableTile();
    void CheckTileRecovery();

    // The board select and the score (IngameSceneBoards.cpp).
    // What the board is to the player: its par, and for a board match its number and title.
    void PrepareBoardFigures();
    void BindHomeMenu();
    void OnClickBoards();
    void ShowBoardSelect();
    void OnClickBoard(int number);
    void OnClickBack();
    void OnClickDaily();
    // Asks the platform for the day's board once a run, and takes its answer when it comes.
    void PollDailyBoard();
    void OnClickShare();
    // A shot went out: counted, and the first one starts the clock.
    void RecordShot();
    // The match is won: the score goes on the clear view and, when it beats the best, into the
    // save file; traced as "par".
    void ScoreTheWin();
    // Where a tapped result leads away from the stage loop: a board match back to the select,
    // the daily board back home; false in the stage loop.
    bool ReturnFromSideMatch();

    // Win and lose.
    void CheckWinOrLose();
    // Traces the outcome and starts its sequence on the scene.
    void StartResultSequence(const char* outcome, Engine::Sequence sequence);
    void CheckEnemyFallingFinished();
    // Play is over: no avoidance, no gun, no head-up display.
    void EndPlayForResult();
    Engine::Sequence CoPlayWin(Enemy* targetEnemy);
    Engine::Sequence CoPlayLose(Enemy* targetEnemy);
    // Shows the clear or lose view through its layout and waits for the tap on it.
    Engine::Sequence CoShowResultView(void (IngameView::*setResultLayout)(std::function<void()>));
    // Glides the game camera from where it is to the destination pose, one step a frame starting
    // now, in scaled or unscaled time; ends one frame after reaching it.
    Engine::Sequence CoPlayResultCamera(glm::vec3 dstCameraPosition, glm::quat dstCameraRotation,
                                        float cameraAnimDuration, bool isDeltaTimeScaled);

    Engine::Handle<IngameView> _ingameView;
    Engine::Handle<Engine::Camera> _gameCamera;
    Engine::Handle<Gun> _gun;
    Engine::Handle<Engine::SceneObject> _ground;
    std::string _insideTileTemplate;
    std::string _outsideTileTemplate;
    std::string _poleTemplate;
    std::string _fenceTemplate;
    std::string _enemyTemplate;
    Engine::Handle<Pathfinding::LocalAvoidanceSimulator> _localAvoidanceSimulator;

    State _state = State::Loading;
    const TilePattern* _tilePatternData = nullptr;
    int _tilePatternWidth = 0;
    int _tilePatternHeight = 0;
    std::vector<EnemyStartTilePoint> _enemyStartTilePoints;
    std::vector<Engine::Handle<Enemy>> _enemies;
    EnemyCensus _census;  // of _enemies
    // [y * width + x]; an empty handle where the cell has no tile.
    std::vector<Engine::Handle<Tile>> _tiles;
    // [y * width + x]; visited by the current reachability search.
    std::vector<std::uint8_t> _goalReachableSearchFlags;
    // The search and the spread walk the board with explicit stacks (a region can hold over
    // a thousand tiles); kept between shots so a shot allocates nothing.
    struct WalkFrame {
        TilePoint point;
        int next;
    };
    std::vector<WalkFrame> _walkStack;
    float _reloadTimer = 0.0f;
    float _touchCoolTimer = 0.0f;
    int _bulletNumber = 0;
    std::unique_ptr<DebugGUI> _debugGUI;
    std::vector<glm::vec3> _goalPositions;
    int _tileDurabilityCandidatesIndex = -1;
    float _tileRecoveryCheckTimer = 0.0f;
    std::string _goalMarkerTemplate;
    float _waterHeight = 0.0f;
    MatchFeedback _feedback;
    Engine::Handle<HintMarker> _hintMarker;
    bool _isPauseMenuOpen = false;
    // Restart or Home was chosen: play has ended and the stage loads again.
    bool _isLeaving = false;
    int _lessonStep = -1;
    bool _isLessonFromMenu = false;
    int _boardNumber = 0;
    bool _isDaily = false;
    std::optional<int> _par;
    int _shotsFired = 0;
    double _firstShotTime = 0.0;
    std::optional<MatchScore> _score;
};

// Fisher-Yates from the back, drawing from the engine's shared generator (the game does not
// seed it), so a seeded run shuffles the same way every time.
template <class T>
void IngameScene::ShuffleList(std::vector<T>& list) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime == nullptr) {
        return;
    }
    Engine::Random& random = runtime->GetRandom();
    int n = static_cast<int>(list.size());
    while (n >= 2) {
        const int k = random.Range(0, n);
        --n;
        std::swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
    }
}

}  // namespace Project
