#pragma once

#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned rectangle with y downward: (x, y) is its top-left corner. Used for screen
// pixels and canvas units alike. A negative width or height (a UI element squeezed past zero by
// its anchors) contains no point.
struct FloatRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static FloatRect FromMinMax(glm::vec2 min, glm::vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a tap on the seam of two touching buttons still hits one.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    FloatRect Scaled(float factor) const {
        return {x * factor, y * factor, width * factor, height * factor};
    }

    friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

}  // namespace Engine
