#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

// The velocity solver of optimal reciprocal collision avoidance (van den Berg, Guy, Lin and
// Manocha, "Reciprocal n-body collision avoidance", 2011): pick the velocity closest to the
// preferred one inside the speed disc and every half-plane of permitted velocities, and, when the
// half-planes leave nothing, the velocity that violates the softest of them least.
namespace Pathfinding::Orca {

// A half-plane of permitted velocities: the points left of `direction` (a unit vector) through
// `point`, that is det(direction, v - point) >= 0.
struct Line {
    glm::vec2 point{0.0f};
    glm::vec2 direction{1.0f, 0.0f};
};

inline float Det(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// The incremental 2D program. Lines are added in the order given (no random shuffle), so the
// answer is a pure function of the input. With `directionOptimal` the program maximises along the
// unit vector `optimal` instead of minimising the distance to it. Returns the number of lines
// satisfied in full: lines.size() on success, else the index of the line that failed, with
// `result` left at the best answer for the lines before it.
std::size_t Solve2D(std::span<const Line> lines, float maxSpeed, const glm::vec2& optimal,
                    bool directionOptimal, glm::vec2& result);

// The fallback when Solve2D fails at `failedLine`: lines before `hardLines` stay strict, and the
// result minimises the largest violation of the others (the paper's 3D program, solved as a
// sequence of 2D programs on the projected lines). `scratch` is reused between calls.
void Solve3D(std::span<const Line> lines, std::size_t hardLines, std::size_t failedLine,
             float maxSpeed, glm::vec2& result, std::vector<Line>& scratch);

// Solve2D, then Solve3D when it fails: the velocity ORCA picks.
glm::vec2 SolveVelocity(std::span<const Line> lines, std::size_t hardLines, float maxSpeed,
                        const glm::vec2& preferred, std::vector<Line>& scratch);

}  // namespace Pathfinding::Orca
