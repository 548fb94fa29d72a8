/*
 * Lets UI tests state layouts as plain numbers: one helper pins an object's rectangle, the others
 * compare vectors or rectangles within a tolerance and print both sides when they differ.
 */
#pragma once

#include <ostream>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/UiRect.h"

namespace Testing {

// Pins `object`'s rectangle to canvas units {x, y, w, h} of a parent at the canvas's top-left.
inline Engine::UiRect* PlaceAt(Engine::SceneObject* object, Engine::FloatRect rect) {
    auto* uiRect = object->GetComponent<Engine::UiRect>();
    // An existing rectangle is reused, so a test can place the same object again to move it.
    if (uiRect == nullptr) {
        uiRect = object->AddComponent<Engine::UiRect>();
    }
    // With anchor and pivot both at zero, position and size are the rectangle's own numbers.
    uiRect->SetAnchor({0.0f, 0.0f});
    uiRect->pivot = {0.0f, 0.0f};
    uiRect->anchoredPosition = rect.Min();
    uiRect->sizeDelta = rect.Size();
    return uiRect;
}

inline ::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
    // Checked per component, not by distance.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec2(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

inline ::testing::AssertionResult Near(const Engine::FloatRect& a, const Engine::FloatRect& b,
                                       float tolerance = 1e-3f) {
    if (Near(a.Min(), b.Min(), tolerance) && Near(a.Size(), b.Size(), tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} vs {" << b.x
           << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}

}  // namespace Testing

namespace Engine {
// Sits in FloatRect's own namespace because GoogleTest finds PrintTo by argument-dependent lookup.
inline void PrintTo(const FloatRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace Engine
