#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "desktop/gl/GlApi.h"
#include "desktop/gl/GlProgram.h"

namespace Desktop {

// How many screen pixels a side a pixel of the 3D scene covers for a drawing buffer of `screen`
// pixels: 1 when the screen holds at most `pixelBudget` pixels (or the budget is 0, none),
// otherwise the smallest whole number that brings the scene within the budget. A dense phone
// screen costs a software renderer by the pixel; the scene drawn at a whole fraction of it and
// each of its pixels copied onto a square of the screen's looks as on a screen of that lower
// density, while the UI's text keeps the screen's full density.
int SceneScaleDivisor(glm::ivec2 screen, int pixelBudget);

// The buffer the scene is drawn into: the screen divided by the divisor, rounded up.
glm::ivec2 SceneBufferSize(glm::ivec2 screen, int pixelBudget);
// The same for a divisor already worked out (SceneScaleDivisor).
glm::ivec2 DividedScreen(glm::ivec2 screen, int divisor);

// A camera's pixel rectangle (x, y, width, height from the top-left, in screen pixels) in the
// scene buffer's pixels, edges rounded so that neighbouring rectangles still meet.
glm::vec4 ScaleViewport(const glm::vec4& rect, int divisor);

// An offscreen colour and depth buffer for the 3D scene, copied onto framebuffer 0 before the UI
// is drawn there: each scene pixel onto a square of screen pixels, by a drawn triangle (on a
// software renderer that costs less than a framebuffer blit, and less again without filtering).
// Lives and dies with its context.
class SceneBuffer {
public:
    explicit SceneBuffer(const GlApi& gl);
    ~SceneBuffer();
    SceneBuffer(const SceneBuffer&) = delete;
    SceneBuffer& operator=(const SceneBuffer&) = delete;

    // Binds the buffer for drawing, (re)made at `size` when that changed; false (logged once a
    // size) when the driver cannot make one, and the scene is then drawn straight to the screen.
    bool Bind(glm::ivec2 size);
    // Copies the buffer over the whole of framebuffer 0 at `screen`, `divisor` screen pixels to
    // the scene pixel a side, and leaves framebuffer 0 bound.
    void Present(glm::ivec2 screen, int divisor) const;
    glm::ivec2 Size() const { return _size; }

private:
    void Release();

    const GlApi& _gl;
    GlProgram _copy;
    GLint _copyScene = -1;
    GLint _copyDivisor = -1;
    GLuint _array = 0;  // a core-profile context draws nothing without one
    GLuint _framebuffer = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    glm::ivec2 _size{0};
    glm::ivec2 _failedSize{0};
};

}  // namespace Desktop
