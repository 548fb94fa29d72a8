#pragma once

#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Glassfall {

// One line of a runner script.
struct ScriptCommand {
    enum class Kind {
        WaitFrames,
        WaitSeconds,
        WaitEvent,
        WaitSeen,  // like WaitEvent, but an event from before the line counts too
        Down,
        Move,
        Up,
        Tap,
        TapTile,
        TapButton,  // a tap at the centre of a named button of the match's UI
        Pause,
        Resume,
        Back,  // the back key (Esc on a desktop)
        Quit,
        Screenshot,  // a picture of the frame just drawn, when the run renders (--screenshot)
    };
    Kind kind = Kind::Quit;
    int line = 0;
    long long frames = 0;
    double seconds = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    int finger = 0;  // down, move, up: which finger
    int tileX = 0;   // tap-tile: the board cell
    int tileY = 0;
    std::string eventName;  // also the screenshot's name and the button's
    std::vector<std::pair<std::string, std::string>> eventFields;  // key=value to match
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script before anything runs, so a bad line stops the run before it starts.
// Blank lines and everything after '#' are ignored.
class RunnerScript {
public:
    static std::optional<RunnerScript> Parse(std::istream& in, ScriptError& error);

    const std::vector<ScriptCommand>& Commands() const { return _commands; }

private:
    std::vector<ScriptCommand> _commands;
};

// Whether a trace event matches a wait-event line: same event name, and each key's field,
// written as JSON without the quotes of a string, equals the value.
bool EventMatches(const nlohmann::ordered_json& event, const ScriptCommand& wait);

}  // namespace Glassfall
