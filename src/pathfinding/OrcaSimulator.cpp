#include "pathfinding/OrcaSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/BitCast.h"
#include "engine/MathUtil.h"
#include "engine/Trig.h"

namespace Pathfinding {

namespace {

constexpr float EPSILON = 1.0e-5f;
constexpr std::uint32_t SIGN_BIT = 0x80000000u;

// `value` with its sign turned where `flip` has the sign bit: the negation, without a branch.
float FlipSign(float value, std::uint32_t flip) {
    return Engine::BitCast<float>(Engine::BitCast<std::uint32_t>(value) ^ flip);
}

// Clockwise seen from above, +z towards +x.
glm::vec2 TurnClockwise(const glm::vec2& v, float cosine, float sine) {
    return {v.x * cosine + v.y * sine, -v.x * sine + v.y * cosine};
}

glm::vec2 TurnClockwise(const glm::vec2& v, float radians) {
    return TurnClockwise(v, Engine::Math::Cos(radians), Engine::Math::Sin(radians));
}

}  // namespace

void OrcaSimulator::Clear() {
    _agents.clear();
    _walls.clear();
    _wallBegin.assign(1, 0);
}

int OrcaSimulator::AddAgent(const OrcaAgent& agent) {
    if (_wallBegin.empty()) {
        _wallBegin.push_back(0);
    }
    _agents.push_back(agent);
    if (agent.locked) {
        _agents.back().velocity = glm::vec2(0.0f);
    }
    _wallBegin.push_back(static_cast<int>(_walls.size()));
    return static_cast<int>(_agents.size()) - 1;
}

void OrcaSimulator::AddWall(const glm::vec2& point, const glm::vec2& outwardNormal) {
    if (_agents.empty()) {
        return;
    }
    _walls.push_back({point, outwardNormal});
    _wallBegin.back() = static_cast<int>(_walls.size());
}

void OrcaSimulator::FindNeighbours(int agent) {
    // The nearest first, earlier grid visits first among equals.
    const auto limit = static_cast<std::size_t>(std::max(_settings.maxNeighbours, 0));
    _grid.FindNearest(_agents[static_cast<std::size_t>(agent)].position,
                      _settings.neighbourDistance, limit, agent, _neighbours);
}

void OrcaSimulator::BuildLines(int agent, float dt) {
    _lines.clear();
    const OrcaAgent& self = _agents[static_cast<std::size_t>(agent)];

    // Walls first: they are the hard lines that the fallback never relaxes. Standing still always
    // keeps them, so they can never leave the program empty on their own.
    const float wallHorizon = std::max(_settings.wallTimeHorizon, dt);
    const int wallEnd = _wallBegin[static_cast<std::size_t>(agent) + 1];
    for (int w = _wallBegin[static_cast<std::size_t>(agent)]; w < wallEnd; ++w) {
        const Wall& wall = _walls[static_cast<std::size_t>(w)];
        const float clearance = std::max(glm::dot(wall.point - self.position, wall.normal), 0.0f);
        Orca::Line line;
        line.point = wall.normal * (clearance / wallHorizon);
        line.direction = glm::vec2(-wall.normal.y, wall.normal.x);
        _lines.push_back(line);
    }

    const float inverseHorizon = 1.0f / std::max(_settings.timeHorizon, dt);
    const float inverseStep = 1.0f / dt;
    for (const auto& [distanceSquared, otherIndex] : _neighbours) {
        const OrcaAgent& other = _agents[static_cast<std::size_t>(otherIndex)];
        const glm::vec2 relativePosition = other.position - self.position;
        const glm::vec2 relativeVelocity = self.velocity - other.velocity;
        const float combinedRadius = self.radius + other.radius;
        const float combinedRadiusSquared = combinedRadius * combinedRadius;

        Orca::Line line;
        glm::vec2 u(0.0f);
        if (distanceSquared > combinedRadiusSquared) {
            // Apart: the velocity obstacle is the cone towards the other disc, truncated at the
            // time horizon. Find the nearest point of its boundary to the relative velocity.
            const glm::vec2 w = relativeVelocity - inverseHorizon * relativePosition;
            const float wLengthSquared = glm::dot(w, w);
            const float dotProduct = glm::dot(w, relativePosition);
            if (dotProduct < 0.0f &&
                dotProduct * dotProduct > combinedRadiusSquared * wLengthSquared) {
                // Nearest to the rounded cut-off end.
                const float wLength = std::sqrt(wLengthSquared);
                const glm::vec2 unitW = w / wLength;
                line.direction = glm::vec2(unitW.y, -unitW.x);
                u = (combinedRadius * inverseHorizon - wLength) * unitW;
            } else {
                // Nearest to one of the legs; an exactly head-on approach takes the right one,
                // which both agents then see alike.
                const float leg = std::sqrt(distanceSquared - combinedRadiusSquared);
                const glm::vec2& p = relativePosition;
                // Which leg is a coin toss in a crowd, so it picks by sign bits rather than by
                // branch: the left leg takes the radius negated and negates the quotient, and
                // turning a sign changes no rounding, so both come out as if written apart.
                const std::uint32_t left = Orca::Det(p, w) > 0.0f ? 0u : SIGN_BIT;
                const float turn = FlipSign(combinedRadius, left ^ SIGN_BIT);
                const glm::vec2 quotient =
                    glm::vec2(p.x * leg + p.y * turn, p.x * -turn + p.y * leg) / distanceSquared;
                line.direction = {FlipSign(quotient.x, left), FlipSign(quotient.y, left)};
                u = glm::dot(relativeVelocity, line.direction) * line.direction - relativeVelocity;
            }
        } else {
            // Already overlapping: get apart within this one step.
            const glm::vec2 w = relativeVelocity - inverseStep * relativePosition;
            const float wLength = glm::length(w);
            glm::vec2 unitW;
            if (wLength > EPSILON) {
                unitW = w / wLength;
            } else {
                // Discs on the same spot with no way to tell them apart: split by index.
                unitW = glm::vec2(agent < otherIndex ? -1.0f : 1.0f, 0.0f);
            }
            line.direction = glm::vec2(unitW.y, -unitW.x);
            u = (combinedRadius * inverseStep - wLength) * unitW;
        }
        // Each side of a pair takes half the change; a locked agent leaves all of it to us.
        const float share = other.locked ? 1.0f : 0.5f;
        line.point = self.velocity + share * u;
        _lines.push_back(line);
    }
}

void OrcaSimulator::ComputeNewVelocities(float dt) {
    const std::size_t count = _agents.size();
    _newVelocities.resize(count);
    if (!(dt > 0.0f)) {
        for (std::size_t i = 0; i < count; ++i) {
            _newVelocities[i] = _agents[i].velocity;
        }
        return;
    }
    _positions.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        _positions[i] = _agents[i].position;
    }
    _grid.Build(_positions, _settings.neighbourDistance);

    const float bias = _settings.symmetryBiasDegrees * Engine::Math::DEG_TO_RAD;
    const float cosBias = Engine::Math::Cos(bias);
    const float sinBias = Engine::Math::Sin(bias);
    const float blockedTurn = _settings.blockedTurnDegrees * Engine::Math::DEG_TO_RAD;
    for (std::size_t i = 0; i < count; ++i) {
        const OrcaAgent& agent = _agents[i];
        if (agent.locked) {
            _newVelocities[i] = glm::vec2(0.0f);
            continue;
        }
        FindNeighbours(static_cast<int>(i));
        BuildLines(static_cast<int>(i), dt);
        const auto hardLines = static_cast<std::size_t>(_wallBegin[i + 1] - _wallBegin[i]);
        const float maxSpeed = std::max(agent.maxSpeed, 0.0f);
        // What it wants, slid along its walls first: pressing on a wall is not being blocked.
        glm::vec2 wanted = agent.preferredVelocity;
        if (hardLines > 0) {
            glm::vec2 slid(0.0f);
            if (Orca::Solve2D(std::span<const Orca::Line>(_lines.data(), hardLines), maxSpeed,
                              wanted, false, slid) == hardLines) {
                wanted = slid;
            }
        }
        // Headway: the share of that velocity which the last step achieved.
        const float wantedSquared = glm::dot(wanted, wanted);
        float blocked = 0.0f;
        if (wantedSquared > EPSILON * EPSILON) {
            const float headway = glm::dot(agent.velocity, wanted) / wantedSquared;
            blocked = std::clamp(1.0f - headway, 0.0f, 1.0f);
        }
        const glm::vec2 preferred = blocked * blockedTurn > EPSILON
                                        ? TurnClockwise(wanted, bias + blocked * blockedTurn)
                                        : TurnClockwise(wanted, cosBias, sinBias);
        _newVelocities[i] = Orca::SolveVelocity(_lines, hardLines, maxSpeed, preferred, _scratch);
    }
}

void OrcaSimulator::Step(float dt) {
    ComputeNewVelocities(dt);
    if (!(dt > 0.0f)) {
        return;
    }
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i].velocity = _newVelocities[i];
        _agents[i].position += _newVelocities[i] * dt;
    }
}

}  // namespace Pathfinding
