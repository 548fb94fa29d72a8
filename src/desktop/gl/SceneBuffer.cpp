/*
 * Picks the whole number by which the screen is divided to keep the 3D scene within a pixel
 * budget, and owns the offscreen buffer drawn at that reduced size. The free functions are plain
 * arithmetic and need no GL context. In a frame, Bind comes first and must return true, then the
 * scene is drawn, then Present samples the colour texture that Bind made.
 */
#include "desktop/gl/SceneBuffer.h"

#include <algorithm>
#include <cmath>

#include "desktop/gl/GlShaders.h"
#include "engine/Log.h"

namespace Desktop {

namespace {

// Rounds up, so a partly covered last column or row still gets a scene pixel: 1081 / 2 gives 541.
// The sum is 64-bit because value + divisor could overflow an int.
long long CeilDiv(int value, int divisor) {
    return (static_cast<long long>(value) + divisor - 1) / divisor;
}

}  // namespace

int SceneScaleDivisor(glm::ivec2 screen, int pixelBudget) {
    if (screen.x <= 0 || screen.y <= 0 || pixelBudget <= 0) {
        return 1;
    }
    const double pixels = static_cast<double>(screen.x) * static_cast<double>(screen.y);
    if (pixels <= static_cast<double>(pixelBudget)) {
        return 1;
    }
    // Each side rounds up, so this estimate is never too large but may be too small. A 5x5 screen
    // with a budget of 7 starts at 2, which gives 3x3 = 9 pixels; the loop moves on to 3, which
    // gives 2x2 = 4.
    int divisor = std::max(2, static_cast<int>(std::ceil(std::sqrt(pixels / pixelBudget))));
    // The rounding up of each side may still leave it over.
    const int largest = std::max(screen.x, screen.y);
    // Ends at the longer side at the latest, where the scene is 1x1 and fits the smallest budget
    // let through above, 1.
    while (divisor < largest &&
           CeilDiv(screen.x, divisor) * CeilDiv(screen.y, divisor) > pixelBudget) {
        ++divisor;
    }
    return divisor;
}

glm::ivec2 SceneBufferSize(glm::ivec2 screen, int pixelBudget) {
    return DividedScreen(screen, SceneScaleDivisor(screen, pixelBudget));
}

glm::ivec2 DividedScreen(glm::ivec2 screen, int divisor) {
    if (screen.x <= 0 || screen.y <= 0 || divisor <= 0) {
        return {0, 0};
    }
    return {static_cast<int>(CeilDiv(screen.x, divisor)),
            static_cast<int>(CeilDiv(screen.y, divisor))};
}

glm::vec4 ScaleViewport(const glm::vec4& rect, int divisor) {
    if (divisor <= 1) {
        return rect;
    }
    const float scale = 1.0f / static_cast<float>(divisor);
    // Edges are rounded, not widths. With divisor 2, rectangles 0 to 5 and 5 to 10 become 0 to 3
    // and 3 to 5; rounding each width to 3 would reach 6 in a buffer 5 wide.
    const float left = std::round(rect.x * scale);
    const float top = std::round(rect.y * scale);
    const float right = std::round((rect.x + rect.z) * scale);
    const float bottom = std::round((rect.y + rect.w) * scale);
    return {left, top, right - left, bottom - top};
}

SceneBuffer::SceneBuffer(const GlApi& gl) : _gl(gl) {
    if (_copy.Build(_gl, "scene copy", GlShaders::SCENE_COPY_VERTEX,
                    GlShaders::SCENE_COPY_FRAGMENT)) {
        _copyScene = _copy.Uniform("uScene");
        _copyDivisor = _copy.Uniform("uDivisor");
        _gl.GenVertexArrays(1, &_array);
    }
}

SceneBuffer::~SceneBuffer() {
    Release();
    if (_array != 0) {
        _gl.DeleteVertexArrays(1, &_array);
    }
}

void SceneBuffer::Release() {
    if (_framebuffer != 0) {
        _gl.DeleteFramebuffers(1, &_framebuffer);
    }
    if (_color != 0) {
        _gl.DeleteTextures(1, &_color);
    }
    if (_depth != 0) {
        _gl.DeleteRenderbuffers(1, &_depth);
    }
    // Zeroed names make a second call harmless. _failedSize stays, so that Bind can still refuse
    // that size.
    _framebuffer = _color = _depth = 0;
    _size = {0, 0};
}

bool SceneBuffer::Bind(glm::ivec2 size) {
    if (size == _size && _framebuffer != 0) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        return true;
    }
    // Without this, a size the driver refused would be rebuilt and logged at every call. The
    // framebuffer binding is left as it was.
    if (size == _failedSize || !_copy.Valid()) {
        return false;
    }
    Release();
    _gl.GenTextures(1, &_color);
    _gl.BindTexture(GL_TEXTURE_2D, _color);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    // Read texel by texel; these only make the texture complete.
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _gl.GenRenderbuffers(1, &_depth);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, _depth);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    _gl.GenFramebuffers(1, &_framebuffer);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = _gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Engine::LogWarning(
            "GL: no {}x{} buffer for the scene (status {:#x}); it is drawn at the "
            "screen's full size",
            size.x, size.y, status);
        // The caller goes on drawing to the screen after a failure.
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        _failedSize = size;
        return false;
    }
    _size = size;
    _failedSize = {0, 0};
    return true;
}

void SceneBuffer::Present(glm::ivec2 screen, int divisor) const {
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    _gl.Viewport(0, 0, screen.x, screen.y);
    // Any of these four states, left on by the scene, could clip, reject or mix the copied pixels.
    // They stay off afterwards.
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Disable(GL_DEPTH_TEST);
    _gl.Disable(GL_CULL_FACE);
    _gl.Disable(GL_BLEND);
    _gl.UseProgram(_copy.Id());
    _gl.Uniform1i(_copyScene, 0);
    _gl.Uniform1i(_copyDivisor, divisor);
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, _color);
    _gl.BindVertexArray(_array);
    _gl.DrawArrays(GL_TRIANGLES, 0, 3);
    _gl.BindVertexArray(0);
}

}  // namespace Desktop
