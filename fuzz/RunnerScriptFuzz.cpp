// Feeds arbitrary text to the headless runner's script reader, and matches every wait-event line
// it accepts against a trace event, as the script player does.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "main/RunnerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Glassfall::ScriptError error;
    const auto script = Glassfall::RunnerScript::Parse(in, error);
    if (!script) {
        return 0;
    }
    const nlohmann::ordered_json event = {{"frame", 3},      {"time", 0.05}, {"event", "shot"},
                                          {"tile", {10, 4}}, {"bullets", 5}, {"reload", false},
                                          {"state", "Home"}};
    for (const Glassfall::ScriptCommand& command : script->Commands()) {
        // What the parser accepts stays finite all the way to the screen.
        if (!std::isfinite(command.x) || !std::isfinite(command.y) ||
            !std::isfinite(static_cast<float>(command.seconds)) || command.seconds < 0.0) {
            __builtin_trap();
        }
        if (command.kind == Glassfall::ScriptCommand::Kind::WaitEvent) {
            (void)Glassfall::EventMatches(event, command);
        }
    }
    return 0;
}
