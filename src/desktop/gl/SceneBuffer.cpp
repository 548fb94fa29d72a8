#include "desktop/gl/SceneBuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace Desktop {

glm::ivec2 SceneBufferSize(glm::ivec2 screen, int pixelBudget) {
    if (screen.x <= 0 || screen.y <= 0) {
        return {0, 0};
    }
    const double pixels = static_cast<double>(screen.x) * static_cast<double>(screen.y);
    if (pixelBudget <= 0 || pixels <= static_cast<double>(pixelBudget)) {
        return screen;
    }
    const double scale = std::sqrt(static_cast<double>(pixelBudget) / pixels);
    // Rounded down, so the scaled size keeps within the budget; a side held at one pixel leaves
    // the other what remains of it.
    glm::ivec2 size(std::max(1, static_cast<int>(std::floor(screen.x * scale))),
                    std::max(1, static_cast<int>(std::floor(screen.y * scale))));
    size.x = std::min(size.x, std::max(1, pixelBudget / size.y));
    size.y = std::min(size.y, std::max(1, pixelBudget / size.x));
    return size;
}

glm::vec4 ScaleViewport(const glm::vec4& rect, glm::ivec2 screen, glm::ivec2 scene) {
    if (screen == scene || screen.x <= 0 || screen.y <= 0) {
        return rect;
    }
    const glm::vec2 scale = glm::vec2(scene) / glm::vec2(screen);
    const float left = std::round(rect.x * scale.x);
    const float top = std::round(rect.y * scale.y);
    const float right = std::round((rect.x + rect.z) * scale.x);
    const float bottom = std::round((rect.y + rect.w) * scale.y);
    return {left, top, right - left, bottom - top};
}

SceneBuffer::~SceneBuffer() {
    Release();
}

void SceneBuffer::Release() {
    if (_framebuffer != 0) {
        _gl.DeleteFramebuffers(1, &_framebuffer);
    }
    const GLuint renderbuffers[] = {_color, _depth};
    if (_color != 0 || _depth != 0) {
        _gl.DeleteRenderbuffers(2, renderbuffers);
    }
    _framebuffer = _color = _depth = 0;
    _size = {0, 0};
}

bool SceneBuffer::Bind(glm::ivec2 size) {
    if (size == _size && _framebuffer != 0) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        return true;
    }
    if (size == _failedSize) {
        return false;
    }
    Release();
    _gl.GenFramebuffers(1, &_framebuffer);
    _gl.GenRenderbuffers(1, &_color);
    _gl.GenRenderbuffers(1, &_depth);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, _color);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, _depth);
    _gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    _gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    _gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = _gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Engine::LogWarning(
            "GL: no {}x{} buffer for the scene (status {:#x}); it is drawn at the "
            "screen's full size",
            size.x, size.y, status);
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        _failedSize = size;
        return false;
    }
    _size = size;
    _failedSize = {0, 0};
    return true;
}

void SceneBuffer::Present(glm::ivec2 screen) const {
    _gl.Disable(GL_SCISSOR_TEST);  // it would clip the copy too
    _gl.BindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    _gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    _gl.BlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Desktop
