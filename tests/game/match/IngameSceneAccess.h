#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/match/IngameScene.h"

namespace Project {

// The private steps of the in-game scene that tests drive directly.
struct IngameSceneAccess {
    // Queues a shot's work item at `tilePoint`, as an accepted tap does.
    static void RequestShot(IngameScene& scene, TilePoint tilePoint) {
        scene.RequestRemoveTile(glm::vec3(0.0f), tilePoint,
                                [&scene] { scene.OnRemovedTileByTouch(); });
    }
    // The body of a shot's work item, run at once (the caller opens the graph).
    static void RemoveTileByShot(IngameScene& scene, TilePoint tilePoint) {
        scene.RemoveTileByShot(glm::vec3(0.0f), tilePoint);
    }
    // Sinks one standing tile as the spread over a cut-off region does, whoever stands on it or
    // walks to it (the caller opens the graph).
    static bool RemoveTileUnchecked(IngameScene& scene, TilePoint tilePoint) {
        return scene.InnerRemoveTile(tilePoint, false, false);
    }
    static void SetReload(IngameScene& scene, int bulletNumber, float reloadTimer) {
        scene._bulletNumber = bulletNumber;
        scene._reloadTimer = reloadTimer;
    }
    static void ClickLogo(IngameScene& scene) { scene.OnClickLogo(); }
    static void ClickStartPlay(IngameScene& scene) { scene.OnClickStartPlay(); }
    static void CheckTileRecovery(IngameScene& scene) { scene.CheckTileRecovery(); }
    static std::vector<glm::vec3> SpawnPositions(const EnemyStartTilePoint& startPoint) {
        return IngameScene::CalcEnemySpawnPositions(startPoint);
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        IngameScene::ShuffleList(list);
    }
    static const EnemyCensus& Census(const IngameScene& scene) { return scene._census; }
    static Pathfinding::LocalAvoidanceSimulator* Avoidance(IngameScene& scene) {
        return scene._localAvoidanceSimulator.Get();
    }
    // Moves the scene to another state without the work that normally comes with it; a state
    // other than Playing keeps the frame loop's win test from running.
    static void ForceState(IngameScene& scene, IngameScene::State state) { scene.SetState(state); }
};

}  // namespace Project
