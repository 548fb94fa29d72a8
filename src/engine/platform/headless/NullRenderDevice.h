#pragma once

#include <cstdint>

#include "engine/render/RenderDevice.h"

namespace Engine {

// Draws nothing; counts the frames it was asked for.
class NullRenderDevice final : public RenderDevice {
public:
    const char* Name() const override { return "null"; }
    void RenderFrame(Runtime&) override { ++_frames; }
    std::int64_t FrameCount() const { return _frames; }

private:
    std::int64_t _frames = 0;
};

}  // namespace Engine
