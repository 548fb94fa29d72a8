#pragma once

namespace Engine {

class Runtime;

// Draws one frame of the runtime's scenes, UI and labels. Backends implement it; the headless
// backend draws nothing.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* Name() const = 0;
    virtual void RenderFrame(Runtime& runtime) = 0;
};

}  // namespace Engine
