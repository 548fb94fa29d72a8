#pragma once

#include <span>

#include "engine/Component.h"
#include "pathfinding/OrcaSimulator.h"

namespace Pathfinding {

class HexGridGraph;
class PathFollower;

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

    void Solve(std::span<PathFollower* const> followers, const HexGridGraph& graph, float dt);

    OrcaSettings _settings;
    OrcaSimulator _core;
};

}  // namespace Pathfinding
