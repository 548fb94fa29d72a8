#pragma once

namespace Engine {

// Immediate-mode labels drawn after the UI canvas.
class Gui {
public:
    void BeginFrame() {}
};

}  // namespace Engine
