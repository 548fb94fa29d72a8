#pragma once

#include <span>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "pathfinding/AgentGrid.h"
#include "pathfinding/OrcaLinearProgram.h"

namespace Pathfinding {

struct OrcaSettings {
    float neighbourDistance = 2.0f;  // centre distance within which agents see each other
    int maxNeighbours = 10;          // the nearest ones count; the rest are ignored
    float timeHorizon = 2.0f;        // seconds ahead that agents keep apart
    float wallTimeHorizon = 0.5f;    // seconds ahead that agents keep clear of walls
    // Every preferred velocity is turned by this much (clockwise seen from above) before solving.
    // Perfectly symmetric crowds otherwise settle into a standstill where every agent blocks the
    // next; a common turn makes them all give way the same way.
    float symmetryBiasDegrees = 3.0f;
    // An agent that makes less headway than it wants turns further the same way, up to this much
    // at a standstill: once a ring of agents has closed up, a few degrees no longer open it.
    float blockedTurnDegrees = 60.0f;
};

// One agent of a step: a disc in the x-z plane (x in .x, z in .y).
struct OrcaAgent {
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    glm::vec2 preferredVelocity{0.0f};
    float radius = 0.5f;
    float maxSpeed = 1.0f;
    // Holds still this step; the others take the whole avoidance on themselves.
    bool locked = false;
};

// Optimal reciprocal collision avoidance between discs, with optional per-agent walls. A step
// reads only the agents and walls given since the last Clear, in the order given, so equal input
// gives equal output bit for bit.
class OrcaSimulator {
public:
    const OrcaSettings& Settings() const { return _settings; }
    void SetSettings(const OrcaSettings& settings) { _settings = settings; }

    // Drops every agent and wall; the buffers stay for the next step.
    void Clear();
    int AddAgent(const OrcaAgent& agent);
    // A wall of the most recently added agent: the line through `point`, with walkable ground on
    // the side opposite `outwardNormal` (a unit vector). The agent's centre does not cross it.
    void AddWall(const glm::vec2& point, const glm::vec2& outwardNormal);

    int AgentCount() const { return static_cast<int>(_agents.size()); }
    OrcaAgent& Agent(int index) { return _agents[static_cast<std::size_t>(index)]; }
    const OrcaAgent& Agent(int index) const { return _agents[static_cast<std::size_t>(index)]; }
    // The velocity chosen for the agent by the last ComputeNewVelocities.
    const glm::vec2& NewVelocity(int index) const {
        return _newVelocities[static_cast<std::size_t>(index)];
    }

    // Chooses each agent's new velocity for a step of `dt` seconds (dt > 0).
    void ComputeNewVelocities(float dt);
    // ComputeNewVelocities, then every agent takes its new velocity and moves by it.
    void Step(float dt);

private:
    struct Wall {
        glm::vec2 point;
        glm::vec2 normal;
    };

    void FindNeighbours(int agent);
    void BuildLines(int agent, float dt);

    OrcaSettings _settings;
    std::vector<OrcaAgent> _agents;
    std::vector<glm::vec2> _newVelocities;
    std::vector<glm::vec2> _positions;
    std::vector<int> _wallBegin;  // per agent, plus one end marker kept up to date
    std::vector<Wall> _walls;
    AgentGrid _grid;
    std::vector<std::pair<float, int>> _neighbours;  // squared distance, agent
    std::vector<Orca::Line> _lines;
    std::vector<Orca::Line> _scratch;
};

}  // namespace Pathfinding
