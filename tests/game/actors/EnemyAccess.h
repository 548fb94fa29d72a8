#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "game/actors/Enemy.h"

namespace Project {

// The private steps and parts of an enemy that tests drive or read directly.
struct EnemyAccess {
    static std::optional<std::size_t> ChooseCandidate(
        const std::vector<std::vector<glm::vec3>>& paths, const std::vector<glm::vec3>& goals) {
        return Enemy::ChooseCandidate(paths, goals);
    }
    // As the enemy's own steps change it, trace event included.
    static void SetState(Enemy& enemy, Enemy::State state) { enemy.SetState(state); }
    static void SetNodes(Enemy& enemy, const glm::vec3& curr, const glm::vec3& next) {
        enemy._currNodePosition = curr;
        enemy._nextNodePosition = next;
    }
    static glm::vec3 NearestNode(const Enemy& enemy) { return enemy.GetNearlestNodePosition(); }
    static void SetNextAnimationTrigger(Enemy& enemy, std::string trigger) {
        enemy.SetNextAnimationTrigger(std::move(trigger));
    }
    static Engine::Animator* GetAnimator(const Enemy& enemy) { return enemy._animator.Get(); }
    static Pathfinding::PathFollower* GetPathFollower(const Enemy& enemy) {
        return enemy._pathFollower.Get();
    }
    static Pathfinding::DestinationSetter* GetDestinationSetter(const Enemy& enemy) {
        return enemy._destinationSetter.Get();
    }
};

}  // namespace Project
