#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "desktop/gl/GlApi.h"

namespace Desktop {

// The size of the buffer the 3D scene is drawn into for a drawing buffer of `screen` pixels: the
// screen itself when it holds at most `pixelBudget` pixels (or the budget is 0, none), otherwise
// the screen scaled down evenly on both axes until it fits the budget. A dense phone screen costs
// a software renderer by the pixel; the scene, scaled back up, shows little of the difference,
// while the UI's text keeps the screen's full density.
glm::ivec2 SceneBufferSize(glm::ivec2 screen, int pixelBudget);

// A camera's pixel rectangle (x, y, width, height from the top-left, in screen pixels) in the
// scene buffer's pixels, edges rounded so that neighbouring rectangles still meet.
glm::vec4 ScaleViewport(const glm::vec4& rect, glm::ivec2 screen, glm::ivec2 scene);

// An offscreen colour and depth buffer for the 3D scene, scaled up onto the drawing buffer with
// linear filtering before the UI is drawn there. Lives and dies with its context.
class SceneBuffer {
public:
    explicit SceneBuffer(const GlApi& gl) : _gl(gl) {}
    ~SceneBuffer();
    SceneBuffer(const SceneBuffer&) = delete;
    SceneBuffer& operator=(const SceneBuffer&) = delete;

    // Binds the buffer for drawing, (re)made at `size` when that changed; false (logged once a
    // size) when the driver cannot make one, and the scene is then drawn straight to the screen.
    bool Bind(glm::ivec2 size);
    // Scales the buffer up over the whole of framebuffer 0 at `screen` and leaves that bound.
    void Present(glm::ivec2 screen) const;
    glm::ivec2 Size() const { return _size; }

private:
    void Release();

    const GlApi& _gl;
    GLuint _framebuffer = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    glm::ivec2 _size{0};
    glm::ivec2 _failedSize{0};
};

}  // namespace Desktop
