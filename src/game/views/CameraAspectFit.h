#pragma once

#include "engine/Component.h"

namespace Project {

// Keeps a camera's view at least as wide as it is on a 9:16 screen: on a narrower screen (a tall
// phone) the vertical field of view opens up until the sides of the board are back in sight.
// Wider screens keep the authored field of view, which already shows the whole board's height.
class CameraAspectFit : public Engine::Component {
public:
    static constexpr float REFERENCE_ASPECT = 9.0f / 16.0f;
    static constexpr float MAX_FIELD_OF_VIEW = 150.0f;

    // The authored vertical field of view, in degrees, for a screen of REFERENCE_ASPECT.
    float referenceFieldOfView = 60.0f;

    // The vertical field of view that shows as much width as the reference on a screen of
    // `aspect` (width over height); the reference itself for wider screens.
    static float FieldOfViewFor(float referenceFieldOfView, float aspect);

    // Sets the camera's field of view for the current screen.
    void Apply();

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace Project
