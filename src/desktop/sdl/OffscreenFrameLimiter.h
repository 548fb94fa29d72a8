#pragma once

#include <GLES3/gl3.h>

namespace Desktop {

// Keeps an offscreen surface to one frame in flight, as a window's swap chain does by itself.
// Presenting a pbuffer waits for nothing, and llvmpipe's threads draw behind the program: left
// alone, the queue grew by a few milliseconds every frame until, some hundred frames into a
// match, the program had to wait for all of it at once (a single frame of 0.35 to 1.76 s).
class OffscreenFrameLimiter {
public:
    using Loader = void* (*)(const char* name);
    // Needs the context current; without fences (no GL that we run on lacks them) every frame
    // is finished instead.
    explicit OffscreenFrameLimiter(Loader loader);
    ~OffscreenFrameLimiter();
    OffscreenFrameLimiter(const OffscreenFrameLimiter&) = delete;
    OffscreenFrameLimiter& operator=(const OffscreenFrameLimiter&) = delete;

    // After a frame's commands: sends them on and waits until the frame before is drawn.
    void EndFrame();

private:
    PFNGLFENCESYNCPROC _fenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC _clientWaitSync = nullptr;
    PFNGLDELETESYNCPROC _deleteSync = nullptr;
    PFNGLFLUSHPROC _flush = nullptr;
    PFNGLFINISHPROC _finish = nullptr;
    GLsync _previous = nullptr;
};

}  // namespace Desktop
