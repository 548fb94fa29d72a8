/*
 * Runs one match, from building the board to leaving for the next scene. Load first chooses the
 * pattern, then finds the enemy start points, then builds the tiles in a path-finding work item,
 * each step reading what the one before it set. In play, Update turns a touch into a shot, which
 * is queued as a work item too; that item spends the bullet, sinks the tile and any floor it cuts
 * off, and tells the enemies. _state gates shots and the win test, and the result sequences take
 * over once it leaves Playing.
 */
#include "game/match/IngameScene.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Trig.h"
#include "engine/render/Camera.h"
#include "game/actors/EffectPoolManager.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/Tile.h"
#include "game/app/CommonData.h"
#include "game/app/DebugGUI.h"
#include "game/app/PlayerSettings.h"
#include "game/app/SceneManager.h"
#include "game/app/SceneNames.h"
#include "game/app/SoundManager.h"
#include "game/board/HexGrid.h"
#include "game/board/IngameRule.h"
#include "game/board/TileId.h"
#include "game/board/TilePatternData.h"
#include "game/match/MatchFeedback.h"
#include "game/views/IngameView.h"
#include "game/views/PlayingView.h"
#include "kiln/input/TouchUtility.h"
#include "kiln/utility/ObjectExtensionMethods.h"
#include "pathfinding/LocalAvoidanceSimulator.h"
#include "pathfinding/Pathfinder.h"

namespace Project {

namespace {

constexpr const char* DURABILITY_LABEL_FORMAT = "耐久度:{0}";

// Cells go into the trace as [x, y], the same shape HintPlanBook::Parse reads for a planned tile.
nlohmann::ordered_json TileJson(TilePoint tilePoint) {
    return nlohmann::ordered_json::array({tilePoint.x, tilePoint.y});
}

}  // namespace

const char* IngameScene::StateName(State state) {
    switch (state) {
        case State::Loading:
            return "Loading";
        case State::Home:
            return "Home";
        case State::Playing:
            return "Playing";
        case State::WinResult:
            return "WinResult";
        case State::LoseResult:
            return "LoseResult";
    }
    return "Unknown";
}

IngameScene::IngameScene() = default;
IngameScene::~IngameScene() = default;

// Must run before Load, which uses the view without a check. The gun, the camera and the avoidance
// simulator may be missing: the code that uses them tests for it.
void IngameScene::SetParts(const Parts& parts) {
    _ingameView = parts.ingameView;
    _gameCamera = parts.gameCamera;
    _gun = parts.gun;
    _ground = parts.ground;
    _insideTileTemplate = parts.insideTileTemplate;
    _outsideTileTemplate = parts.outsideTileTemplate;
    _poleTemplate = parts.poleTemplate;
    _fenceTemplate = parts.fenceTemplate;
    _enemyTemplate = parts.enemyTemplate;
    _localAvoidanceSimulator = parts.localAvoidanceSimulator;
    _goalMarkerTemplate = parts.goalMarkerTemplate;
    _waterHeight = parts.waterHeight;
}

// Does not check whether the change makes sense; the callers test the old state first. _state is
// set before anything else, as StartResultSequence reads it right after this call.
void IngameScene::SetState(State state) {
    _state = state;
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("state", {{"state", StateName(state)}});
    }
    PlayMusicFor(state);
}

void IngameScene::PlayMusicFor(State state) {
    SoundManager& sound = SoundManager::Instance();
    switch (state) {
        case State::Loading:
            break;  // whatever played goes on under the loading screen
        case State::Home:
            sound.PlayBgm(SoundId::HomeMusic);
            break;
        case State::Playing:
            sound.PlayBgm(SoundId::PlayMusic);
            break;
        case State::WinResult:
        case State::LoseResult:
            // The cue of the result has the stage to itself.
            sound.StopBgm(true);
            break;
    }
}

// Changes only the scene's count and the trace. The view keeps its own display, so callers update
// that separately; in Load this is left to SetPlayingLayout, which gets the count when play
// starts.
void IngameScene::SetBulletNumber(int bulletNumber) {
    _bulletNumber = bulletNumber;
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("bullets", {{"count", bulletNumber}});
    }
}

// ---------------------------------------------------------------------------------------------
// Load sequence

Engine::Sequence IngameScene::Load() {
    // The scene manager owns this sequence, so it outlives the scene when the scene goes (a
    // test ending, the app shutting down); every wait is followed by a look at `self`.
    const Engine::Handle<IngameScene> self(this);
    co_await SceneBase::Load();
    if (!self) {
        co_return;
    }
    _debugGUI = std::make_unique<DebugGUI>(GetRuntime());
    _debugGUI->isVisible = true;
    for (const SoundId id :
         {SoundId::Gun, SoundId::GlassBreak, SoundId::Splash, SoundId::WinCue, SoundId::LoseCue,
          SoundId::ButtonTap, SoundId::RefusedTap, SoundId::Reload, SoundId::Refill}) {
        SoundManager::Instance().PreloadSe(id);
    }
    _ingameView.Get()->Initialize();
    // -1 means the logo has not been tapped since this load; OnGUI shows the durability label only
    // for other values.
    _tileDurabilityCandidatesIndex = -1;
    SetBulletNumber(IngameRule::BULLET_MAX_NUMBER);

    // Without common data the match falls back to stage 1 and its own board.
    int stageId = 1;
    const TilePattern* boardOverride = nullptr;
    const SceneManager* manager = SceneManager::Instance();
    if (CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr) {
        stageId = common->stageId;
        boardOverride = common->MatchBoard();
    } else {
        Engine::LogWarning("No common data: the in-game scene plays stage 1");
    }

    // Comes before the pool size and the start points, since both scan the pattern's cells and
    // would find a board of no size.
    ChooseTilePattern(stageId, boardOverride);
    _ingameView.Get()->SetStageNumber(stageId);
    PrepareBoardFigures();
    if (EffectPoolManager* pool = EffectPoolManager::Instance()) {
        pool->AddPool(EffectId::GlassCracked, GlassBreakPoolSize());
    } else {
        Engine::LogError("The in-game scene has no effect pool; tiles break without shards");
    }

    // Has to be done before the tiles are built: InitializeTiles keeps holes off these cells. The
    // argument only has to be at least 1; it does not set how many enemies spawn.
    InitializeEnemyStartPoints(1);

    Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active();
    if (pathfinder == nullptr) {
        Engine::LogError(
            "The in-game scene has no path-finding instance; the board cannot be "
            "built");
        co_return;
    }
    const Engine::Handle<Pathfinding::Pathfinder> pathfinderHandle(pathfinder);
    // The item may run after the scene or the pathfinder has gone, so it captures handles to both
    // and looks at them again when it runs.
    const Pathfinding::WorkItem boardBuilt = pathfinder->AddWorkItem([self, pathfinderHandle] {
        IngameScene* scene = self.Get();
        Pathfinding::Pathfinder* running = pathfinderHandle.Get();
        if (scene != nullptr && running != nullptr) {
            scene->InitializeTiles(*running);
        }
    });
    // Home is entered only after this wait, so a tap on start finds the tiles in place.
    co_await boardBuilt;
    if (!self) {
        co_return;
    }

    if (Gun* gun = _gun.Get()) {
        // Whole-number division gives the middle column of an odd width: 17 / 2 is 8, with columns
        // 0 to 16.
        gun->Initialize(_tilePatternWidth / 2, _tilePatternWidth);
    }
    SetState(State::Home);
    _ingameView.Get()->SetHomeLayout([this] { OnClickStartPlay(); }, [this] { OnClickLogo(); });
    MatchFeedback::BindSettingSwitches(*_ingameView.Get());
    _ingameView.Get()->GetPlayingView()->SetOnClickPause([this] { OpenPauseMenu("button"); });
    BindHomeMenu();
    co_await HideLoading();
    if (!self) {
        co_return;
    }
    // A restart comes back straight into play.
    if (const SceneManager* current = SceneManager::Instance()) {
        if (CommonData* common = current->GetCommonData();
            common != nullptr && common->startPlayOnLoad) {
            // Cleared before play starts, so that the flag serves one load only. The call below
            // works because the state is already Home.
            common->startPlayOnLoad = false;
            OnClickStartPlay();
        }
    }
}

void IngameScene::ChooseTilePattern(int stageId, const TilePattern* boardOverride) {
    const TilePattern& pattern =
        boardOverride != nullptr ? *boardOverride : IngameRule::GetStageTilePattern(stageId);
    // Only the address is kept, so the pattern must outlive the scene. Width and height are copied
    // beside it and have to change together with it, as cell indices are worked out from them.
    _tilePatternData = &pattern;
    _tilePatternWidth = pattern.Width();
    _tilePatternHeight = pattern.Height();
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("stage", {{"stageId", stageId},
                             {"pattern", std::string(TilePatternData::Name(pattern))}});
    }
}

int IngameScene::GlassBreakPoolSize() const {
    // One cut can sink most of the board at once, and every sinking tile breaks: the pool holds
    // a glass break for each tile that can sink.
    int sinkable = 0;
    for (int y = 0; y < _tilePatternHeight; ++y) {
        for (int x = 0; x < _tilePatternWidth; ++x) {
            const TileId code = static_cast<TileId>(GetTileId(x, y));
            sinkable += code == TileId::Walkable || code == TileId::Start ? 1 : 0;
        }
    }
    // Small boards still get the fixed minimum. The holes are not drawn yet at this point in Load,
    // so their cells are counted too and the result is an upper bound.
    return std::max(EFFECT_POOL_NUMBER_GLASS_CRACKED, sinkable);
}

// ---------------------------------------------------------------------------------------------
// Board construction

bool IngameScene::IsOnBoard(TilePoint tilePoint) const {
    return tilePoint.x >= 0 && tilePoint.y >= 0 && tilePoint.x < _tilePatternWidth &&
           tilePoint.y < _tilePatternHeight;
}

int IngameScene::GetTileId(int tileX, int tileY) const {
    // Before a pattern is chosen every cell reads as Blank.
    return _tilePatternData != nullptr ? static_cast<int>(_tilePatternData->CodeAt(tileX, tileY))
                                       : static_cast<int>(TileId::Blank);
}

// Null for a cell off the board, before the tiles are built, and for cells that hold no tile, so
// callers need no range check of their own. Cells lie row by row: on a board 17 wide, (3, 2) is at
// 2 * 17 + 3 = 37.
Tile* IngameScene::GetTile(TilePoint tilePoint) const {
    if (!IsOnBoard(tilePoint) || _tiles.empty()) {
        return nullptr;
    }
    return _tiles[static_cast<std::size_t>(tilePoint.y * _tilePatternWidth + tilePoint.x)].Get();
}

Enemy* IngameScene::GetEnemy(std::size_t index) const {
    return index < _enemies.size() ? _enemies[index].Get() : nullptr;
}

void IngameScene::InitializeEnemyStartPoints(int enemyNumber) {
    _enemyStartTilePoints.clear();
    // The number is only a switch: any value from 1 up collects every Start cell, each with the
    // same fixed number of units.
    if (enemyNumber < 1) {
        return;
    }
    for (int y = 0; y < _tilePatternHeight; ++y) {
        for (int x = 0; x < _tilePatternWidth; ++x) {
            if (GetTileId(x, y) == static_cast<int>(TileId::Start)) {
                AddEnemyStartTilePoint(x, y, IngameRule::ENEMY_UNIT_NUMBER);
            }
        }
    }
}

void IngameScene::AddEnemyStartTilePoint(int tileX, int tileY, int enemyUnitNumber) {
    if (!IsOnBoard({tileX, tileY})) {
        return;
    }
    _enemyStartTilePoints.push_back({tileX, tileY, enemyUnitNumber});
}

// Runs in the work item queued by Load. It fits the graph to the pattern, draws the holes, and
// then makes a tile for every floor or goal cell that is not a hole.
void IngameScene::InitializeTiles(Pathfinding::Pathfinder& pathfinder) {
    Pathfinding::HexGridGraph& graph = pathfinder.Graph();
    // Every tile needs a node of its own under it; a graph of another size than the pattern
    // would leave tiles without one (or nodes without a tile), so it is made to fit.
    if (graph.Width() != _tilePatternWidth || graph.Height() != _tilePatternHeight) {
        pathfinder.ResizeGraph(_tilePatternWidth, _tilePatternHeight, graph.ColumnPitch(),
                               graph.RowPitch());
    }
    // Everything starts closed and CreateTile opens the node under each tile it makes. Holes,
    // blank cells and cells whose tile could not be made thus stay closed to the enemies without
    // further work.
    graph.SetAllWalkable(false);

    std::vector<TilePoint> holes;
    for (int y = 0; y < _tilePatternHeight; ++y) {
        for (int x = 0; x < _tilePatternWidth; ++x) {
            // Start cells carry a code of their own and drop out here already. The test below
            // covers start points that lie on a plain Walkable cell.
            if (GetTileId(x, y) != static_cast<int>(TileId::Walkable)) {
                continue;
            }
            const bool isStart = std::any_of(
                _enemyStartTilePoints.begin(), _enemyStartTilePoints.end(),
                [x, y](const EnemyStartTilePoint& start) { return start.x == x && start.y == y; });
            if (!isStart) {
                holes.push_back({x, y});
            }
        }
    }
    // Shuffling the candidates and keeping the front of the list draws the holes at random without
    // picking a cell twice.
    ShuffleList(holes);
    const int holeNumber = GetRuntime().GetRandom().Range(IngameRule::STAGE_HOLE_NUMBER_MIN,
                                                          IngameRule::STAGE_HOLE_NUMBER_MAX + 1);
    // The inner clamp keeps a negative number from becoming a huge unsigned size. The outer one
    // keeps resize from adding cells at (0, 0): 5 candidates and 8 wanted holes leave 5.
    holes.resize(std::min(holes.size(), static_cast<std::size_t>(std::max(holeNumber, 0))));

    const auto cellCount = static_cast<std::size_t>(_tilePatternWidth * _tilePatternHeight);
    // Sized before any tile is made, because CreateTile writes straight to its cell's index.
    _tiles.assign(cellCount, {});
    _goalReachableSearchFlags.assign(cellCount, 0);
    std::vector<glm::vec3> goals;

    for (int y = 0; y < _tilePatternHeight; ++y) {
        for (int x = 0; x < _tilePatternWidth; ++x) {
            const TileId code = static_cast<TileId>(GetTileId(x, y));
            if (code == TileId::Walkable || code == TileId::Start) {
                const bool isHole =
                    std::find(holes.begin(), holes.end(), TilePoint{x, y}) != holes.end();
                if (!isHole) {
                    CreateTile(_insideTileTemplate, TileType::Inside, x, y, pathfinder);
                }
            } else if (code == TileId::Goal) {
                CreateTile(_outsideTileTemplate, TileType::Outside, x, y, pathfinder);
                goals.push_back(IngameRule::CalcTilePosition(x, y));
                if (!_goalMarkerTemplate.empty()) {
                    if (Engine::SceneObject* marker = GetRuntime().GetResources().Instantiate(
                            _goalMarkerTemplate, _ground.Get())) {
                        marker->GetTransform().SetLocalPosition(goals.back());
                    }
                }
            }
            // Blank and Pole cells stay empty: the board is built without poles or fences.
        }
    }
    _goalPositions = std::move(goals);
}

// On failure it returns null and leaves the cell empty and its node closed, so paths do not lead
// over floor that is not there.
Tile* IngameScene::CreateTile(const std::string& templatePath, TileType tileType, int tileX,
                              int tileY, Pathfinding::Pathfinder& pathfinder) {
    Engine::SceneObject* ground = _ground.Get();
    Engine::SceneObject* object = GetRuntime().GetResources().Instantiate(templatePath, ground);
    if (object == nullptr) {
        return nullptr;  // the resources have said which template is missing
    }
    Tile* tile = object->GetComponent<Tile>();
    if (tile == nullptr) {
        Engine::LogError("Tile template '{}' has no Tile component", templatePath);
        GetRuntime().Destroy(object);
        return nullptr;
    }
    Engine::Transform& transform = object->GetTransform();
    transform.SetLocalPosition(IngameRule::CalcTilePosition(tileX, tileY));
    // Multiplies the scale the template came with, so the template's proportions are kept.
    transform.SetLocalScale(transform.LocalScale() * IngameRule::TILE_SIZE);
    tile->Initialize(tileType, {tileX, tileY}, this);
    _tiles[static_cast<std::size_t>(tileY * _tilePatternWidth + tileX)] = tile;
    // The graph was made to the pattern's size, so node and cell are one.
    pathfinder.Graph().SetWalkableAt(tileX, tileY, true);
    return tile;
}

// One unit stands in the centre of the cell; more are spread evenly on a circle around it. Four
// units get the angles 0, 90, 180 and 270 degrees, and zero units give an empty list.
std::vector<glm::vec3> IngameScene::CalcEnemySpawnPositions(const EnemyStartTilePoint& startPoint) {
    const glm::vec3 centre = IngameRule::CalcTilePosition(startPoint.x, startPoint.y);
    const int n = startPoint.enemyUnitNumber;
    if (n == 1) {
        return {centre};
    }
    std::vector<glm::vec3> positions;
    for (int i = 0; i < n; ++i) {
        // Left to right in single precision, so every build puts the enemies on the same bits:
        // recorded replays and the hint plans rely on where they start.
        const float a =
            360.0f / static_cast<float>(n) * static_cast<float>(i) * 3.1415927f / 180.0f;
        positions.push_back({centre.x + Engine::Math::Cos(a) * IngameRule::ENEMY_UNIT_R, centre.y,
                             centre.z + Engine::Math::Sin(a) * IngameRule::ENEMY_UNIT_R});
    }
    return positions;
}

// Starts the crowd afresh. Enemies still in the old list are marked as unlisted before the list
// and the census forget them, so that the two go on describing the same enemies.
void IngameScene::InitializeEnemies() {
    for (const auto& handle : _enemies) {
        if (Enemy* enemy = handle.Get()) {
            enemy->SetListed(false);
        }
    }
    _enemies.clear();
    _census.Clear();
    for (const EnemyStartTilePoint& startPoint : _enemyStartTilePoints) {
        for (const glm::vec3& position : CalcEnemySpawnPositions(startPoint)) {
            SpawnEnemy(position, {startPoint.x, startPoint.y});
        }
    }
}

void IngameScene::SpawnEnemy(const glm::vec3& initialPosition, TilePoint initialTilePoint) {
    Engine::SceneObject* object = _enemyTemplate.empty() ? nullptr
                                                         : GetRuntime().GetResources().Instantiate(
                                                               _enemyTemplate, _ground.Get());
    Enemy* enemy = object != nullptr ? object->GetComponent<Enemy>() : nullptr;
    if (enemy == nullptr) {
        Engine::LogError("The enemy template \"{}\" has no Enemy; nobody spawns at ({}, {})",
                         _enemyTemplate, initialTilePoint.x, initialTilePoint.y);
        if (object != nullptr) {
            GetRuntime().Destroy(object);
        }
        return;
    }
    // Taken before the enemy joins the list, so the first one spawned gets 0. A failed spawn uses
    // up no index.
    enemy->SetSpawnIndex(static_cast<int>(_enemies.size()));
    enemy->Initialize(this, initialPosition, initialTilePoint);
    _enemies.emplace_back(enemy);
    enemy->SetListed(true);
    // Counts the enemy in the state Initialize left it in, so this has to follow Initialize. From
    // here on the census must hear of each change of state, or its counts drift from the list.
    _census.Add(enemy->CurrentState());
}

// ---------------------------------------------------------------------------------------------
// Frame loop and play

void IngameScene::Update() {
    if (_debugGUI) {
        _debugGUI->OnUpdate();
    }
    PollDailyBoard();
    if (_state == State::Playing && GetRuntime().GetInput().BackPressed()) {
        OpenPauseMenu("back");
    }
    // While the pause menu is open or the scene is being left, the reload, the touches and the win
    // test all stand still.
    if (_state == State::Playing && !_isLeaving && !_isPauseMenuOpen) {
        const float dt = GetRuntime().GetTime().DeltaTime();
        if (_reloadTimer > 0.0f) {
            _reloadTimer = std::max(_reloadTimer - dt, 0.0f);
            // Reached once per reload: the timer is now exactly zero, and the outer test fails
            // from the next frame on.
            if (_reloadTimer <= 0.0f) {
                SetBulletNumber(IngameRule::BULLET_MAX_NUMBER);
                _ingameView.Get()->SetBulletNumber(IngameRule::BULLET_MAX_NUMBER);
                SoundManager::Instance().PlaySe(SoundId::Refill, false, 1.0f);
            } else {
                // Runs from 0 to 1 as the timer runs down; with a quarter of the reload time left
                // the view gets 0.75.
                _ingameView.Get()->SetReloadProgress(1.0f - _reloadTimer / IngameRule::RELOAD_TIME);
            }
        }
        if (_touchCoolTimer > 0.0f) {
            _touchCoolTimer = std::max(_touchCoolTimer - dt, 0.0f);
        }
        if (const Kiln::TouchUtility* touch = Kiln::TouchUtility::Instance()) {
            const Kiln::TouchState touchState = touch->GetTouchState(0);
            if (touchState == Kiln::TouchState::Down || touchState == Kiln::TouchState::Hold) {
                const glm::vec3 p = touch->GetTouchPosition(0);
                // A touch on a button or another UI element neither aims nor shoots.
                if (!Kiln::TouchUtility::IsAnyUITouched({p.x, p.y})) {
                    _ingameView.Get()->GetPlayingView()->ShowTargetMarker(p);
                    if (Gun* gun = _gun.Get()) {
                        gun->Aim(p, _tilePatternWidth / 2);
                    }
                    // Holding moves the marker and the gun along, but only the press itself
                    // shoots, so one touch gives at most one shot.
                    if (touchState == Kiln::TouchState::Down) {
                        ShootTile(p);
                    }
                }
            }
        }
        // Follows the touch handling, so a shot asked for in this frame may find the match decided
        // by the time its work item runs; RequestRemoveTile tests for that.
        CheckWinOrLose();
    }
    CheckUnreachableTile();
    // Stands outside the play block because enemies go on falling while a result plays.
    if (_census.Count(Enemy::State::Falling) + _census.Count(Enemy::State::FallingFinished) > 0) {
        _feedback.PlaySplashes(_enemies, _waterHeight);  // only a falling enemy splashes
    }
    // Comes after the splashes: it takes enemies that have finished falling off the list, and
    // PlaySplashes must still see them there.
    CheckEnemyFallingFinished();
}

void IngameScene::OnGUI() {
    if (_debugGUI && _state == State::Home && _tileDurabilityCandidatesIndex != -1) {
        _debugGUI->DrawLabel(0,
                             fmt::format(DURABILITY_LABEL_FORMAT, IngameRule::TileDurabilityMax()));
    }
}

void IngameScene::OnClickStartPlay() {
    // The home view hides itself with the layout below, but a second tap may already be on
    // its way; play starts once.
    if (_state != State::Home) {
        return;
    }
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    // The enemies must be listed before the first win test in Playing. CheckWinOrLose finds nobody
    // able to move in an empty list and would call it a win.
    InitializeEnemies();
    _ingameView.Get()->SetPlayingLayout(_bulletNumber);
    // The tap that started play is not a shot.
    Kiln::TouchUtility::ResetTouchState();
    SetState(State::Playing);
    if (IsLessonDue()) {
        ShowLesson(false);
    }
}

// Each tap moves to the next durability setting and gives it to the tiles already on the board.
void IngameScene::OnClickLogo() {
    const int count = static_cast<int>(IngameRule::TILE_DURABILITY_MAX_CANDIDATES.size());
    // The first tap goes to entry 1, and later taps step on and wrap around: with three candidates
    // the order is 1, 2, 0, 1. The list needs at least two entries, or the first tap would read
    // past its end.
    _tileDurabilityCandidatesIndex =
        _tileDurabilityCandidatesIndex == -1 ? 1 : (_tileDurabilityCandidatesIndex + 1) % count;
    // Changed before the loop, which reads the new maximum back for each tile.
    IngameRule::ChangeTileDurability(
        IngameRule::TILE_DURABILITY_MAX_CANDIDATES[static_cast<std::size_t>(
            _tileDurabilityCandidatesIndex)]);
    for (const auto& handle : _tiles) {
        if (Tile* tile = handle.Get()) {
            tile->SetDurability(IngameRule::TileDurabilityMax());
        }
    }
}

// Decides whether a tap shoots and hands an accepted one on. Nothing is spent here: the bullet
// goes in RemoveTileByShot, once the work item runs.
void IngameScene::ShootTile(const glm::vec3& touchPosition) {
    const ShotCheck check = CheckShot(touchPosition);
    if (check.refusal == ShotRefusal::NoCamera) {
        return;  // nothing shows the board, so there is nothing to tell the player either
    }
    if (!check.Shoots()) {
        // Every way a tap fails to shoot is shown and heard as such.
        MatchFeedback::RefuseShot(*_ingameView.Get(), GetRuntime().GetTrace(),
                                  ShotRefusalName(check.refusal));
        return;
    }
    MatchFeedback::AcceptShot(*_ingameView.Get());
    // Passes the cell and not the tile, which may have changed by the time the work item runs;
    // InnerRemoveTile looks it up again. The callback may use this because it is called only after
    // the work item has found the scene alive.
    RequestRemoveTile(touchPosition, check.tile->TilePoint(), [this] { OnRemovedTileByTouch(); });
}

void IngameScene::RequestRemoveTile(const glm::vec3& touchPosition, TilePoint tilePoint,
                                    std::function<void()> onRemovedCallback) {
    Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active();
    if (pathfinder == nullptr) {
        Engine::LogError("No path-finding instance: the shot at ({}, {}) is dropped", tilePoint.x,
                         tilePoint.y);
        return;
    }
    const Engine::Handle<IngameScene> self(this);
    // Queued like the building of the board, because sinking tiles changes which graph nodes are
    // walkable. A shot dropped in here costs no bullet.
    pathfinder->AddWorkItem(
        [self, touchPosition, tilePoint, callback = std::move(onRemovedCallback)] {
            IngameScene* scene = self.Get();
            if (scene == nullptr) {
                return;
            }
            if (scene->_state != State::Playing) {
                // Tapped in the frame the match was decided: no bullet, sink or reload after it.
                Engine::LogInfo("The shot at ({}, {}) came after the match was decided; dropped",
                                tilePoint.x, tilePoint.y);
                return;
            }
            scene->RemoveTileByShot(touchPosition, tilePoint);
            if (callback) {
                callback();
            }
        });
}

void IngameScene::RemoveTileByShot(const glm::vec3& touchPosition, TilePoint tilePoint) {
    RecordShot();
    SetBulletNumber(_bulletNumber - 1);
    _ingameView.Get()->SetBulletNumber(_bulletNumber);
    bool withReload = false;
    // Tested after the bullet is taken off, so the last bullet starts the reload in the same shot:
    // a count of 1 becomes 0 and the timer is set at once.
    if (_bulletNumber <= 0) {
        _reloadTimer = IngameRule::RELOAD_TIME;
        withReload = true;
    }
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit(
            "shot",
            {{"tile", TileJson(tilePoint)}, {"bullets", _bulletNumber}, {"reload", withReload}});
    }
    if (Gun* gun = _gun.Get()) {
        gun->PlayShootMotion(touchPosition, tilePoint.x, withReload);
    }
    PlayerSettings::Vibrate(Kiln::Extensions::Vibrations::Vibration::Type::Short);
    if (withReload) {
        SoundManager::Instance().PlaySe(SoundId::Reload, false, 1.0f);
    }
    // The bullet is spent even when the tile holds (an enemy stepped on it meanwhile, or it
    // still has durability); the cut-off regions are looked for either way.
    InnerRemoveTile(tilePoint, true, true);
    // Floor that this shot cuts off must touch the shot tile, so testing its neighbours finds
    // every such region. When two neighbours belong to one region, the first call sinks it whole,
    // and the second finds its tile no longer standing and does nothing.
    for (const TilePoint& neighbor : HexGrid::GetNeighborTilePoints(tilePoint)) {
        RemoveTileIfUnreachable(neighbor);
    }
}

// Returns true only when the tile starts to sink in this call. Goal tiles, empty cells and tiles
// that are not fully afloat are refused, and the flood fill relies on that refusal to stop.
bool IngameScene::InnerRemoveTile(TilePoint tilePoint, bool checkEnemy, bool checkDuralbility) {
    if (!IsOnBoard(tilePoint)) {
        return false;
    }
    Tile* tile = GetTile(tilePoint);
    if (tile == nullptr || tile->TileType() != TileType::Inside ||
        tile->TileLifeState() != TileLifeState::FloatCompleted) {
        return false;
    }
    // Tested before Crack, so a shot at a tile with an enemy on it takes no durability. The flood
    // fill passes false here, and cut-off floor sinks with the enemies on it.
    if (checkEnemy && tile->IsStepped()) {
        return false;
    }
    if (checkDuralbility) {
        tile->Crack();
        // A tile with durability left stays up and its node stays walkable; the caller gets the
        // same false as for a refused tile.
        if (tile->Durability() > 0.0f) {
            return false;
        }
    }
    // Closes the node so that no new path leads over the tile. Without a pathfinder the tile still
    // sinks.
    if (Pathfinding::Pathfinder* pathfinder = Pathfinding::Pathfinder::Active()) {
        pathfinder->Graph().SetWalkableAt(tilePoint.x, tilePoint.y, false);
    }
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        // Only a shot checks durability; the spread over a cut-off region never does.
        trace.Emit("sink", {{"tile", TileJson(tilePoint)},
                            {"cause", checkDuralbility ? "shot" : "unreachable"}});
    }
    tile->PlaySink(checkDuralbility);
    _feedback.PlayGlassBreak(GetRuntime().GetTime().FrameCount());
    return true;
}

// Runs after every shot that was carried out, also when the tile held. It tells each enemy that
// the floor has changed and sorts out those that begin to fall because of it.
void IngameScene::OnRemovedTileByTouch() {
    if constexpr (IngameRule::ENABLE_TOUCH_COOL_TIME) {
        _touchCoolTimer = IngameRule::TOUCH_COOL_TIME;
    }
    // Starts from the whole list and loses one for each falling enemy. With 5 listed and 2
    // falling, 3 remain and the two play their lose motion; with all 5 falling it reaches 0 and
    // they are stopped instead.
    std::size_t remaining = _enemies.size();
    std::vector<Enemy*> fallen;
    for (const auto& handle : _enemies) {
        Enemy* enemy = handle.Get();
        if (enemy == nullptr) {
            continue;
        }
        enemy->NotifyTileChanged();
        if (enemy->IsFallingStarted()) {
            --remaining;
            fallen.push_back(enemy);
        }
    }
    if (fallen.empty()) {
        return;
    }
    if (remaining > 0) {
        for (Enemy* enemy : fallen) {
            enemy->PlayLoseMotion();
        }
        return;
    }
    // Every enemy would fall: they all stop where they are instead, and the next frame's win
    // test lets them fall once the camera has reached them.
    for (Enemy* enemy : fallen) {
        enemy->StopAI();
        enemy->PauseMotion();
    }
}

void IngameScene::RideTile(TilePoint tilePoint) {
    if (Tile* tile = GetTile(tilePoint)) {
        tile->Step();
    }
}

// The counterpart of RideTile. InnerRemoveTile refuses a shot while IsStepped holds, so a step has
// to be taken back once the enemy is off the tile or no longer heading for it.
void IngameScene::CancelRideTile(TilePoint tilePoint) {
    if (Tile* tile = GetTile(tilePoint)) {
        tile->CancelStep();
    }
}

void IngameScene::PlayPoolEffect(EffectId effectId, const glm::vec3& localPosition,
                                 float waitSeconds) {
    StartSequence(CoPlayPoolEffect(effectId, localPosition, waitSeconds));
}

// Takes the position by value, since a sequence can run after the caller's reference has ended. A
// wait of zero or less gives the effect back to the pool in the same step.
Engine::Sequence IngameScene::CoPlayPoolEffect(EffectId effectId, glm::vec3 localPosition,
                                               float waitSeconds) {
    EffectPoolManager* pool = EffectPoolManager::Instance();
    if (pool == nullptr) {
        co_return;
    }
    const std::optional<EffectPoolElement> element = pool->StartPlay(effectId, &Object());
    if (!element) {
        co_return;
    }
    if (Engine::SceneObject* effect = element->EffectObject()) {
        effect->GetTransform().SetLocalPosition(localPosition);
    }
    if (waitSeconds > 0.0f) {
        co_await Engine::Seconds{waitSeconds};
    }
    // The pool manager is looked up afresh, because it or this one pool may have gone during the
    // wait.
    if (EffectPoolManager* current = EffectPoolManager::Instance();
        current != nullptr && current->HasPool(element->EffectId())) {
        current->EndPlay(*element);
    }
}

// ---------------------------------------------------------------------------------------------
// Reachability

void IngameScene::RemoveTileIfUnreachable(TilePoint tilePoint) {
    // Cleared for each neighbour tested. A search that reaches a goal stops early and leaves its
    // cells flagged; the next search would take those for dead ends and sink floor that is still
    // connected.
    std::fill(_goalReachableSearchFlags.begin(), _goalReachableSearchFlags.end(), 0);
    if (!CalcGoalReachableRecursive(tilePoint)) {
        InnerRemoveTileRecursive(tilePoint);
    }
}

// Calls step for the neighbours of each entered cell, but not for the start itself, which the
// caller has to deal with first. The result is true only when step asked to stop. The walk keeps
// no record of visited cells: step must refuse a cell it has entered before, or the walk would not
// end. All walks share _walkStack, so step must not start another.
template <class StepFunction>
bool IngameScene::WalkDepthFirst(TilePoint start, StepFunction step) {
    // Depth first in the neighbour order p0..p5, exactly as a recursion would go; the stack
    // holds each entered cell and the next neighbour it will try.
    _walkStack.clear();
    _walkStack.push_back({start, 0});
    while (!_walkStack.empty()) {
        // This reference points into the stack and may dangle after a push_back, so it is not used
        // again once the next cell has been pushed.
        WalkFrame& top = _walkStack.back();
        if (top.next == HexGrid::NEIGHBOR_COUNT) {
            _walkStack.pop_back();
            continue;
        }
        // The neighbour number moves on before step runs, so that coming back to this cell goes on
        // with the following neighbour.
        const TilePoint neighbor =
            HexGrid::GetNeighborTilePoints(top.point)[static_cast<std::size_t>(top.next++)];
        const WalkStep result = step(neighbor);
        if (result == WalkStep::Stop) {
            _walkStack.clear();
            return true;
        }
        if (result == WalkStep::Enter) {
            _walkStack.push_back({neighbor, 0});
        }
    }
    return false;
}

// Tells whether standing floor leads from the cell to a goal tile, the cell itself included. An
// inside tile whose neighbours are all sunk, empty or off the board meets only dead ends, so the
// answer is false and RemoveTileIfUnreachable sinks it.
bool IngameScene::CalcGoalReachableRecursive(TilePoint tilePoint) {
    enum class Visit { DeadEnd, Goal, Descend };
    // The flag is set before the tile is looked at, so empty cells and walls are visited once
    // per search as well.
    auto visit = [this](TilePoint p) {
        if (!IsOnBoard(p)) {
            return Visit::DeadEnd;
        }
        const auto index = static_cast<std::size_t>(p.y * _tilePatternWidth + p.x);
        if (_goalReachableSearchFlags[index] != 0) {
            return Visit::DeadEnd;
        }
        _goalReachableSearchFlags[index] = 1;
        const Tile* tile = _tiles[index].Get();
        if (tile == nullptr || tile->TileLifeState() != TileLifeState::FloatCompleted) {
            return Visit::DeadEnd;
        }
        // Only goal cells are built as Outside tiles, so the first one met settles the search.
        return tile->TileType() == TileType::Outside ? Visit::Goal : Visit::Descend;
    };

    // The start is visited here because WalkDepthFirst does not hand it to the step function. An
    // empty start gives false, which does no harm: InnerRemoveTile then refuses it.
    const Visit first = visit(tilePoint);
    if (first != Visit::Descend) {
        return first == Visit::Goal;
    }
    return WalkDepthFirst(tilePoint, [&visit](TilePoint neighbor) {
        switch (visit(neighbor)) {
            case Visit::Goal:
                return WalkStep::Stop;
            case Visit::Descend:
                return WalkStep::Enter;
            case Visit::DeadEnd:
                break;
        }
        return WalkStep::Skip;
    });
}

void IngameScene::InnerRemoveTileRecursive(TilePoint tilePoint) {
    // The spread covers exactly the standing inside tiles connected to the start through
    // standing inside tiles, sunk in the order the recursion would sink them.
    if (!InnerRemoveTile(tilePoint, false, false)) {
        return;
    }
    // InnerRemoveTile doubles as the mark for visited cells: a tile that has begun to sink must no
    // longer be FloatCompleted, so meeting it again is refused and the walk ends. PlaySink has to
    // change that state at once for this to hold.
    WalkDepthFirst(tilePoint, [this](TilePoint neighbor) {
        return InnerRemoveTile(neighbor, false, false) ? WalkStep::Enter : WalkStep::Skip;
    });
}

void IngameScene::CheckUnreachableTile() {
    // The path-search way of finding cut-off floor is switched off
    // (CALC_UNREACHABLE_TILES_BY_ASTAR); the flood fill after each shot does the job.
}

void IngameScene::CheckTileRecovery() {
    // Nothing calls this: sunk tiles stay sunk for the rest of the stage. Kept for a game mode
    // in which the floor grows back.
    for (const auto& handle : _tiles) {
        if (Tile* tile = handle.Get(); tile != nullptr && tile->IsRecoveryEnabled()) {
            tile->PlayFloating();
        }
    }
    _tileRecoveryCheckTimer += GetRuntime().GetTime().DeltaTime();
    if (_tileRecoveryCheckTimer >= TILE_RECOVERY_CHECK_INTERVAL) {
        _tileRecoveryCheckTimer = 0.0f;
        for (const auto& handle : _tiles) {
            if (Tile* tile = handle.Get();
                tile != nullptr &&
                tile->TileLifeState() == TileLifeState::FloatCompleted_RequirePostProcess) {
                tile->PostProcessOnFloatCompleted();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Win and lose

void IngameScene::CheckWinOrLose() {
    if (_census.Count(Enemy::State::Goal) == 0 && _census.Movers() > 0) {
        return;  // nobody at a goal, somebody still on the move: the walk below would find that
    }
    Enemy* target = nullptr;
    bool allStuck = true;
    for (const auto& handle : _enemies) {
        Enemy* enemy = handle.Get();
        if (enemy == nullptr) {
            continue;
        }
        // Falling enemies are passed over: they neither hold up a win nor give the camera a
        // target.
        if (enemy->IsFalling()) {
            continue;
        }
        if (enemy->IsGoal()) {
            // One enemy at a goal loses the match at once, even when all the others are stuck. The
            // state changes first, which ends further win tests, makes waiting shots drop, and
            // lets StartResultSequence pick the right cue.
            SetState(State::LoseResult);
            StartResultSequence("lose", CoPlayLose(enemy));
            return;
        }
        if (!enemy->CanMove()) {
            // Overwritten by each stuck enemy, so the camera goes to the last one in the list.
            target = enemy;
        } else {
            allStuck = false;
        }
    }
    // Also true when every enemy is falling or gone. The target is then null, and CoPlayWin leaves
    // out the camera move.
    if (allStuck) {
        SetState(State::WinResult);
        ScoreTheWin();
        StartResultSequence("win", CoPlayWin(target));
    }
}

// The outcome text goes to the trace only; the cue is chosen from _state, so the caller must set
// the result state first.
void IngameScene::StartResultSequence(const char* outcome, Engine::Sequence sequence) {
    // The player hears and feels the outcome the moment it is decided.
    const bool isWin = _state == State::WinResult;
    SoundManager::Instance().PlaySe(isWin ? SoundId::WinCue : SoundId::LoseCue, false, 1.0f);
    PlayerSettings::Vibrate(Kiln::Extensions::Vibrations::Vibration::Type::Long);
    Engine::Trace& trace = GetRuntime().GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("result", {{"outcome", outcome}});
    }
    StartSequence(std::move(sequence));
}

// Takes finished and destroyed enemies off the list by building a new one from the rest, and keeps
// the census in step. The early return makes it cheap in frames where nobody has finished or gone.
void IngameScene::CheckEnemyFallingFinished() {
    if (_census.Count(Enemy::State::FallingFinished) == 0 && _census.GoneCount() == 0) {
        return;
    }
    // Destroyed enemies (the scene going away) leave the list here too; the others keep their
    // order. One pass, however many finish at once.
    std::vector<Engine::Handle<Enemy>> kept;
    kept.reserve(_enemies.size());
    for (auto& handle : _enemies) {
        Enemy* enemy = handle.Get();
        if (enemy == nullptr) {
            // Counted as gone already, so the state passed here plays no part.
            _census.Drop(true, Enemy::State::NotInitialized);
        } else if (enemy->IsFallingFinished()) {
            // Unlisted and dropped from the census while it can still be asked for its state;
            // Destroy comes last.
            enemy->SetListed(false);
            _census.Drop(false, enemy->CurrentState());
            GetRuntime().Destroy(&enemy->Object());
        } else {
            kept.push_back(std::move(handle));
        }
    }
    _enemies = std::move(kept);
}

// The common start of both results: the crowd's avoidance goes off, the gun is hidden and the view
// changes to its result layout.
void IngameScene::EndPlayForResult() {
    if (Pathfinding::LocalAvoidanceSimulator* avoidance = _localAvoidanceSimulator.Get()) {
        avoidance->SetEnabled(false);
    }
    if (Gun* gun = _gun.Get()) {
        Kiln::SetActiveSafe(&gun->Object(), false);
    }
    _ingameView.Get()->SetResultCameraMotionLayout();
}

Engine::Sequence IngameScene::CoPlayWin(Enemy* targetEnemy) {
    // The sequence runs over many frames in which the enemy may be destroyed, so it keeps a handle
    // and not the pointer.
    const Engine::Handle<Enemy> target(targetEnemy);
    // The won stage is saved the moment the match is won: a phone may end the app any time while
    // the result plays or the clear view waits, and the win must not go with it. A board or daily
    // match leaves the stage where it was (its best was saved as it was scored).
    SceneManager* manager = SceneManager::Instance();
    CommonData* common = manager != nullptr ? manager->GetCommonData() : nullptr;
    // Only a plain stage match moves the stage on. AdvanceStage comes before the save, so what is
    // written is already the next stage.
    if (common != nullptr && _boardNumber == 0 && !_isDaily) {
        common->AdvanceStage();
        common->SavePlayData();  // a failure is logged and stays pending for the next save
    }
    EndPlayForResult();
    if (target) {
        Engine::Time& time = GetRuntime().GetTime();
        const float prevTimeScale = time.TimeScale();
        // The game stands still while the camera travels, so the camera has to run on unscaled
        // time, hence the false below; with a scaled delta of zero its timer would not run down.
        // The old scale is put back afterwards, whatever it was.
        time.SetTimeScale(0.0f);
        co_await CoPlayResultCamera(
            target.Get()->GetTransform().Position() + IngameRule::WIN_CAMERA_POSITION_OFFSET,
            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), IngameRule::WIN_CAMERA_ANIMATION_TIME, false);
        GetRuntime().GetTime().SetTimeScale(prevTimeScale);
        co_await Engine::Seconds{WIN_MOTION_DELAY};
    }
    for (const auto& handle : _enemies) {
        if (Enemy* enemy = handle.Get()) {
            enemy->PlayLoseMotion();
        }
    }
    co_await CoShowResultView(&IngameView::SetClearResultLayout);
    // True means that the match was a board or daily one and the way back is already taken, so the
    // next stage must not be loaded on top.
    if (ReturnFromSideMatch()) {
        co_return;  // a board or daily match leaves the stage where it was
    }
    // The next stage, saved at the win.
    GotoNextScene(INGAME_SCENE_NAME);
}

Engine::Sequence IngameScene::CoPlayLose(Enemy* targetEnemy) {
    const Engine::Handle<Enemy> target(targetEnemy);
    EndPlayForResult();
    if (target) {
        // Time is not stopped for a loss, so the camera moves in scaled time along with the game.
        co_await CoPlayResultCamera(
            target.Get()->GetTransform().Position() + IngameRule::LOSE_CAMERA_POSITION_OFFSET,
            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), IngameRule::LOSE_CAMERA_ANIMATION_TIME, true);
    }
    for (const auto& handle : _enemies) {
        if (Enemy* enemy = handle.Get()) {
            enemy->PlayWinMotion();
        }
    }
    co_await CoShowResultView(&IngameView::SetLoseResultLayout);
    if (ReturnFromSideMatch()) {
        co_return;
    }
    // The same stage again; nothing is saved.
    GotoNextScene(INGAME_SCENE_NAME);
}

// Shows the layout it is given, clear or lose, and waits until the player has tapped it away.
Engine::Sequence IngameScene::CoShowResultView(
    void (IngameView::*setResultLayout)(std::function<void()>)) {
    // Shared with the callback because the view may keep that longer than this sequence lives. The
    // flag also keeps a second tap from sounding again.
    auto isUIFinished = std::make_shared<bool>(false);
    (_ingameView.Get()->*setResultLayout)([isUIFinished] {
        if (!*isUIFinished) {
            SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
        }
        *isUIFinished = true;
    });
    while (!*isUIFinished) {
        co_await Engine::NextFrame{};
    }
}

// Moves the camera in a straight blend from where it stands to the given pose. Without a camera,
// or with a duration of zero or less, it ends at once and moves nothing.
Engine::Sequence IngameScene::CoPlayResultCamera(glm::vec3 dstCameraPosition,
                                                 glm::quat dstCameraRotation,
                                                 float cameraAnimDuration, bool isDeltaTimeScaled) {
    Engine::Camera* camera = _gameCamera.Get();
    if (camera == nullptr) {
        co_return;
    }
    const Engine::Handle<Engine::Camera> cameraHandle(camera);
    // Taken once before the loop: blending from the camera's current pose each frame would change
    // the speed of the move.
    const glm::vec3 srcCameraPosition = camera->GetTransform().Position();
    const glm::quat srcCameraRotation = camera->GetTransform().Rotation();
    float cameraAnimTimer = cameraAnimDuration;
    while (cameraAnimTimer > 0.0f) {
        const Engine::Time& time = GetRuntime().GetTime();
        cameraAnimTimer -= isDeltaTimeScaled ? time.DeltaTime() : time.UnscaledDeltaTime();
        // With a duration of 2 s and 0.5 s left, t is 0.75. In the last step the timer may fall
        // below zero; the clamp then gives exactly 1, so the camera ends on the target pose.
        const float t =
            Engine::Math::Clamp01((cameraAnimDuration - cameraAnimTimer) / cameraAnimDuration);
        // Looked up each frame; if the camera goes, the timer runs on and the sequence still ends
        // on time.
        if (Engine::Camera* current = cameraHandle.Get()) {
            Engine::Transform& transform = current->GetTransform();
            transform.SetPosition(Engine::Math::Lerp(srcCameraPosition, dstCameraPosition, t));
            transform.SetRotation(Engine::Math::Nlerp(srcCameraRotation, dstCameraRotation, t));
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Project
