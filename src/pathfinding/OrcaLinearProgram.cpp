#include "pathfinding/OrcaLinearProgram.h"

#include <algorithm>
#include <cmath>

namespace Pathfinding::Orca {

namespace {

constexpr float EPSILON = 1.0e-5f;

// The best point on line `lineNo` that keeps the speed disc and the lines before it.
bool SolveOnLine(std::span<const Line> lines, std::size_t lineNo, float maxSpeed,
                 const glm::vec2& optimal, bool directionOptimal, glm::vec2& result) {
    const Line& line = lines[lineNo];
    const float along = glm::dot(line.point, line.direction);
    const float discriminant =
        along * along + maxSpeed * maxSpeed - glm::dot(line.point, line.point);
    if (discriminant < 0.0f) {
        return false;  // the line misses the speed disc altogether
    }
    const float root = std::sqrt(discriminant);
    float tLeft = -along - root;
    float tRight = -along + root;
    for (std::size_t i = 0; i < lineNo; ++i) {
        const float denominator = Det(line.direction, lines[i].direction);
        const float numerator = Det(lines[i].direction, line.point - lines[i].point);
        if (std::fabs(denominator) <= EPSILON) {
            if (numerator < 0.0f) {
                return false;  // parallel and on the forbidden side of line i
            }
            continue;
        }
        // Which end line i cuts is a coin toss in a crowd: both are worked out and one is kept,
        // rather than a branch guessed wrong half the time.
        const float t = numerator / denominator;
        const bool cutsRight = denominator >= 0.0f;
        const float right = std::min(tRight, t);
        const float left = std::max(tLeft, t);
        tRight = cutsRight ? right : tRight;
        tLeft = cutsRight ? tLeft : left;
        if (tLeft > tRight) {
            return false;
        }
    }
    if (directionOptimal) {
        result = line.point +
                 (glm::dot(optimal, line.direction) > 0.0f ? tRight : tLeft) * line.direction;
    } else {
        const float t = std::clamp(glm::dot(line.direction, optimal - line.point), tLeft, tRight);
        result = line.point + t * line.direction;
    }
    return true;
}

}  // namespace

std::size_t Solve2D(std::span<const Line> lines, float maxSpeed, const glm::vec2& optimal,
                    bool directionOptimal, glm::vec2& result) {
    if (directionOptimal) {
        result = optimal * maxSpeed;
    } else if (glm::dot(optimal, optimal) > maxSpeed * maxSpeed) {
        result = glm::normalize(optimal) * maxSpeed;
    } else {
        result = optimal;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Det(lines[i].direction, lines[i].point - result) > 0.0f) {
            // The current answer breaks line i: the new optimum lies on it.
            const glm::vec2 previous = result;
            if (!SolveOnLine(lines, i, maxSpeed, optimal, directionOptimal, result)) {
                result = previous;
                return i;
            }
        }
    }
    return lines.size();
}

void Solve3D(std::span<const Line> lines, std::size_t hardLines, std::size_t failedLine,
             float maxSpeed, glm::vec2& result, std::vector<Line>& scratch) {
    float distance = 0.0f;
    for (std::size_t i = failedLine; i < lines.size(); ++i) {
        if (Det(lines[i].direction, lines[i].point - result) <= distance) {
            continue;  // line i is broken by no more than the worst so far
        }
        // Every soft line j before i, pushed out as far as line i: the bisector of the two in
        // velocity-violation space.
        scratch.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(hardLines));
        for (std::size_t j = hardLines; j < i; ++j) {
            Line projected;
            const float determinant = Det(lines[i].direction, lines[j].direction);
            if (std::fabs(determinant) <= EPSILON) {
                if (glm::dot(lines[i].direction, lines[j].direction) > 0.0f) {
                    continue;  // same direction: line i is the tighter one
                }
                projected.point = 0.5f * (lines[i].point + lines[j].point);
            } else {
                projected.point =
                    lines[i].point +
                    (Det(lines[j].direction, lines[i].point - lines[j].point) / determinant) *
                        lines[i].direction;
            }
            projected.direction = glm::normalize(lines[j].direction - lines[i].direction);
            scratch.push_back(projected);
        }
        const glm::vec2 previous = result;
        const glm::vec2 inward(-lines[i].direction.y, lines[i].direction.x);
        if (Solve2D(scratch, maxSpeed, inward, true, result) < scratch.size()) {
            // Only rounding can get here (the previous answer satisfies the projected lines);
            // keep it.
            result = previous;
        }
        distance = Det(lines[i].direction, lines[i].point - result);
    }
}

glm::vec2 SolveVelocity(std::span<const Line> lines, std::size_t hardLines, float maxSpeed,
                        const glm::vec2& preferred, std::vector<Line>& scratch) {
    glm::vec2 result(0.0f);
    std::size_t failed = Solve2D(lines, maxSpeed, preferred, false, result);
    if (failed < hardLines) {
        // Hard lines are built so that standing still keeps them; start the fallback from there.
        result = glm::vec2(0.0f);
        failed = hardLines;
    }
    if (failed < lines.size()) {
        Solve3D(lines, hardLines, failed, maxSpeed, result, scratch);
    }
    return result;
}

}  // namespace Pathfinding::Orca
