#pragma once

#include "engine/audio/AudioDevice.h"

namespace Engine {

// Plays nothing.
class NullAudioDevice final : public AudioDevice {
public:
    const char* Name() const override { return "null"; }
};

}  // namespace Engine
