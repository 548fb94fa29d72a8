#pragma once

#include <span>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "pathfinding/OrcaSimulator.h"

namespace Pathfinding {

class HexGridGraph;

// What the avoidance reads of a follower in a step: taken as the follower plans, while its memory
// is at hand, so that the avoidance of a crowd of thousands reads one array rather than every
// follower once more.
struct AvoidingFollower {
    OrcaAgent agent;
    bool keepsInside = false;  // and then `cell` is the cell it stands in
    glm::ivec2 cell{0};
};

// The scene's local avoidance: while it is active and enabled, the Pathfinder hands it the
// followers that use avoidance every step, and it picks their velocities with ORCA so that they
// keep apart (stopped followers stand still and the others walk around them; followers that keep
// inside the graph also treat the closed cells around them as walls). SetEnabled(false) switches
// all avoidance off: the followers then walk their wanted velocities. The most recently awakened
// one is Active() until it goes away.
class LocalAvoidanceSimulator : public Engine::Component {
public:
    static LocalAvoidanceSimulator* Active();

    OrcaSettings& Settings() { return _settings; }
    const OrcaSettings& Settings() const { return _settings; }
    // Agents in the last step it ran.
    int LastAgentCount() const { return _core.AgentCount(); }

protected:
    void Awake() override;
    void OnDetach() override;

private:
    friend class Pathfinder;

    // Picks the velocities of `followers` for a step of `dt`; NewVelocity(i) is the i-th one's.
    void Solve(std::span<const AvoidingFollower> followers, const HexGridGraph& graph, float dt);
    const glm::vec2& NewVelocity(std::size_t index) const {
        return _core.NewVelocity(static_cast<int>(index));
    }

    OrcaSettings _settings;
    OrcaSimulator _core;
};

}  // namespace Pathfinding
