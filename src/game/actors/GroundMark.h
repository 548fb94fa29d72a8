#pragma once

#include "engine/Component.h"

namespace Project {

// The dark disc under a figure's feet: it marks where the figure stands on the glass, so it
// shows only while the figure is still up at the height it started at; a falling figure drops
// it.
class GroundMark : public Engine::Component {
public:
    // How far below its first height the mark may go and still show (a hop does not hide it).
    static constexpr float DROP_TOLERANCE = 0.05f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float _standingHeight = 0.0f;
};

}  // namespace Project
