#include "desktop/sdl/OffscreenFrameLimiter.h"

#include "desktop/DriverLeakGuard.h"
#include "engine/Log.h"

namespace Desktop {

namespace {

// How long one wait lasts before it is tried again: a frame that takes longer is still waited
// for (a window's swap would wait too), but a driver that answers nothing is said in the log.
constexpr GLuint64 WAIT_NANOSECONDS = 5'000'000'000;

}  // namespace

OffscreenFrameLimiter::OffscreenFrameLimiter(Loader loader)
    : _fenceSync(reinterpret_cast<PFNGLFENCESYNCPROC>(loader("glFenceSync"))),
      _clientWaitSync(reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(loader("glClientWaitSync"))),
      _deleteSync(reinterpret_cast<PFNGLDELETESYNCPROC>(loader("glDeleteSync"))),
      _flush(reinterpret_cast<PFNGLFLUSHPROC>(loader("glFlush"))),
      _finish(reinterpret_cast<PFNGLFINISHPROC>(loader("glFinish"))) {
    if (_fenceSync == nullptr || _clientWaitSync == nullptr || _deleteSync == nullptr) {
        _fenceSync = nullptr;
        Engine::LogInfo("GL: no fences; every offscreen frame is finished before the next");
    }
}

OffscreenFrameLimiter::~OffscreenFrameLimiter() {
    if (_previous != nullptr) {
        _deleteSync(_previous);
    }
}

void OffscreenFrameLimiter::EndFrame() {
    const DriverLeakGuard guard;  // the driver's fences may keep caches of their own
    if (_fenceSync == nullptr) {
        if (_finish != nullptr) {
            _finish();
        }
        return;
    }
    GLsync current = _fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The frame starts drawing now, while the program goes on with the next one.
    _flush();
    if (_previous != nullptr) {
        for (int attempt = 0;; ++attempt) {
            const GLenum result =
                _clientWaitSync(_previous, GL_SYNC_FLUSH_COMMANDS_BIT, WAIT_NANOSECONDS);
            if (result != GL_TIMEOUT_EXPIRED) {
                if (result == GL_WAIT_FAILED) {
                    Engine::LogWarning("GL: waiting for an offscreen frame failed");
                }
                break;
            }
            if (attempt == 0) {
                Engine::LogWarning("GL: an offscreen frame is still not drawn after 5 s");
            }
        }
        _deleteSync(_previous);
    }
    _previous = current;
}

}  // namespace Desktop
