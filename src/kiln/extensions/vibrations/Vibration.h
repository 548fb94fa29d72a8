#pragma once

#include <cstdint>

namespace Kiln::Extensions::Vibrations {

// One-shot device vibrations through the engine's platform.
class Vibration {
public:
    enum class Type : std::int32_t { Short = 0, Short_Strong = 1, Medium = 2, Long = 3 };

    Vibration() = delete;

    // Does nothing when no engine runs; devices without a vibrator ignore it. Every request is
    // traced as "vibrate" with its kind and length.
    static void Vibrate(Type type);
    static const char* TypeName(Type type);
    // How long a type vibrates, in milliseconds; 0 is the device's own default length. The one
    // place the types turn into durations, for every platform.
    static int DurationMilliseconds(Type type);
};

}  // namespace Kiln::Extensions::Vibrations
