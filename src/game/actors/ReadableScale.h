#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Camera;
class MeshRenderer;
}  // namespace Engine

namespace Project {

// Keeps a figure readable on any screen. It grows the figure's look (never its collider or its
// walk) until it stands at least a readable share of the screen's height tall as the game camera
// sees it: far across the board on a small phone an enemy would be a speck, while in the result
// views' close-ups it keeps its own size. And it shows the figure's mark on the ground only while
// the figure stands at the height it started at: a falling figure drops it.
// Put it on the object that holds the look; its origin is where the figure stands.
class ReadableScale : public Engine::Component {
public:
    // The figure's own height in world units at scale 1.
    float figureHeight = 0.75f;
    // The least share of the screen's height the figure should cover (1/60: 14 px of an
    // 844-pixel-tall phone).
    float minScreenShare = 1.0f / 60.0f;
    float maxScale = 2.6f;
    // How far below its first height the figure may go and keep its mark (a hop does not hide it).
    static constexpr float MARK_DROP_TOLERANCE = 0.05f;

    // The dark disc under the feet; none for a figure without one.
    void SetGroundMark(Engine::MeshRenderer* mark);

    // The scale for a figure of figureHeight world units at scale 1 that covers `pixels` of a
    // screen `screenHeight` pixels tall.
    float ScaleFor(float pixels, float screenHeight) const;
    // Measures the figure through the main camera now, sets the scale and shows or hides the mark.
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override { Apply(); }

private:
    Engine::Handle<Engine::Camera> _camera;
    Engine::Handle<Engine::MeshRenderer> _groundMark;
    float _standingHeight = 0.0f;
};

}  // namespace Project
