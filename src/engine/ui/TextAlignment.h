#pragma once

#include <glm/glm.hpp>

namespace Engine {

// Where text sits inside its rectangle: vertical (upper / middle / lower) by horizontal
// (left / center / right).
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The alignment as a fraction of the free space around the text: (0, 0) puts it in the top-left
// corner, (1, 1) in the bottom-right. Renderers place a line at rect.x + (rect.w - lineW) * f.x.
inline glm::vec2 AlignmentFactor(TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace Engine
