#pragma once

namespace Engine {

class AudioDevice;

// The runtime's audio: the device the sources play on.
class AudioSystem {
public:
    explicit AudioSystem(AudioDevice& device) : _device(device) {}
    AudioDevice& Device() { return _device; }

private:
    AudioDevice& _device;
};

}  // namespace Engine
