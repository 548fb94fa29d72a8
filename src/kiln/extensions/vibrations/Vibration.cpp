#include "kiln/extensions/vibrations/Vibration.h"

#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/Trace.h"

namespace Kiln::Extensions::Vibrations {

namespace {
constexpr int SHORT_MILLISECONDS = 50;
constexpr int MEDIUM_MILLISECONDS = 500;
constexpr int DEVICE_DEFAULT = 0;
}  // namespace

int Vibration::DurationMilliseconds(Type type) {
    if (type == Type::Long) {
        return DEVICE_DEFAULT;
    }
    // No amplitude is given, so the strong short one feels like the short one; any value out
    // of the enumeration (negative ones included, taken as unsigned) falls to the medium length.
    const auto value = static_cast<std::uint32_t>(type);
    return value < 2u ? SHORT_MILLISECONDS : MEDIUM_MILLISECONDS;
}

const char* Vibration::TypeName(Type type) {
    switch (type) {
        case Type::Short:
            return "Short";
        case Type::Short_Strong:
            return "Short_Strong";
        case Type::Medium:
            return "Medium";
        case Type::Long:
            return "Long";
    }
    return "Medium";  // what an unknown value vibrates as
}

void Vibration::Vibrate(Type type) {
    Engine::Runtime* runtime = Engine::Runtime::Instance();
    if (runtime == nullptr) {
        return;
    }
    const int milliseconds = DurationMilliseconds(type);
    // Desktops have no vibrator: the trace is where a request can be seen there.
    Engine::Trace& trace = runtime->GetTrace();
    if (trace.IsEnabled()) {
        trace.Emit("vibrate", {{"kind", TypeName(type)}, {"milliseconds", milliseconds}});
    }
    runtime->GetPlatform().Vibrate(milliseconds);
}

}  // namespace Kiln::Extensions::Vibrations
