#pragma once

namespace Engine {

// Plays the runtime's audio sources. Backends implement it; the headless backend is silent.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
};

}  // namespace Engine
