/*
 * Turns script text into a list of typed commands, and tests trace events against the wait lines
 * among them. Each line loses its comment tail and is split into words; the first word picks the
 * kind and usage text from one table, and the rest are checked by that kind's rules. The first bad
 * line ends the parse with its number and a message, and the commands read so far are dropped.
 * Matching an event keeps no state, so it can be repeated freely on the same command.
 */
#include "main/RunnerScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "engine/FloatChars.h"
#include "engine/Trace.h"

namespace Glassfall {

namespace {

// Runs of spaces and tabs, and a trailing carriage return, count as white space and vanish. There
// is no quoting, so an argument cannot contain a space. A blank line gives an empty list, which
// Parse must skip before it looks at the first word.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Screen points and seconds end up in floats, so a number past the float range is refused
// here: converted, it would be infinite (or, for a double out of range, undefined).
bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = Engine::FloatChars::FromChars(text.data(), end, value);
    // The number has to use up the whole text: "12px" stops at the 'p', so `ptr` is not `end` and
    // the word is refused instead of being read as 12.
    return ec == std::errc() && ptr == end && std::isfinite(value) &&
           std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Accepts a leading '-' but no '+', and refuses a number outside the range of int. `value` can
// change even when the answer is false: "7x" stores 7 first, so callers must drop it on failure.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Zero is a valid count; a negative one is refused here, so the player never starts a frame wait
// below zero.
bool ParseCount(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

struct CommandShape {
    ScriptCommand::Kind kind;
    const char* usage;
};

// Built on the first call and shared from then on. The verbs are matched exactly, case included,
// and a new verb needs an entry here as well as a case in ParseArguments and in the player.
const std::map<std::string, CommandShape>& Shapes() {
    static const std::map<std::string, CommandShape> shapes = {
        {"wait-frames", {ScriptCommand::Kind::WaitFrames, "wait-frames N"}},
        {"wait-seconds", {ScriptCommand::Kind::WaitSeconds, "wait-seconds T"}},
        {"wait-event", {ScriptCommand::Kind::WaitEvent, "wait-event NAME [key=value ...]"}},
        {"wait-seen", {ScriptCommand::Kind::WaitSeen, "wait-seen NAME [key=value ...]"}},
        {"down", {ScriptCommand::Kind::Down, "down X Y [FINGER]"}},
        {"move", {ScriptCommand::Kind::Move, "move X Y [FINGER]"}},
        {"up", {ScriptCommand::Kind::Up, "up X Y [FINGER]"}},
        {"tap", {ScriptCommand::Kind::Tap, "tap X Y"}},
        {"tap-tile", {ScriptCommand::Kind::TapTile, "tap-tile X Y"}},
        {"tap-button", {ScriptCommand::Kind::TapButton, "tap-button NAME (or board N)"}},
        {"pause", {ScriptCommand::Kind::Pause, "pause"}},
        {"resume", {ScriptCommand::Kind::Resume, "resume"}},
        {"back", {ScriptCommand::Kind::Back, "back"}},
        {"quit", {ScriptCommand::Kind::Quit, "quit"}},
        {"screenshot", {ScriptCommand::Kind::Screenshot, "screenshot NAME"}},
    };
    return shapes;
}

// Fills `command` from the words after the verb; returns an error text or nothing.
std::optional<std::string> ParseArguments(const std::vector<std::string>& words,
                                          ScriptCommand& command, const char* usage) {
    // `words` must hold at least the verb: with an empty list this unsigned subtraction would wrap
    // round to a huge count. `command.kind` must be set too, since it picks the rules below.
    const std::size_t arguments = words.size() - 1;
    auto wrongCount = [&]() { return std::string("expected: ") + usage; };
    switch (command.kind) {
        case ScriptCommand::Kind::WaitFrames:
            if (arguments != 1) {
                return wrongCount();
            }
            if (!ParseCount(words[1], command.frames)) {
                return "not a frame count: '" + words[1] + "'";
            }
            return std::nullopt;
        case ScriptCommand::Kind::WaitSeconds:
            if (arguments != 1) {
                return wrongCount();
            }
            if (!ParseNumber(words[1], command.seconds) || command.seconds < 0.0) {
                return "not a number of seconds: '" + words[1] + "'";
            }
            return std::nullopt;
        case ScriptCommand::Kind::WaitEvent:
        case ScriptCommand::Kind::WaitSeen:
            if (arguments < 1) {
                return wrongCount();
            }
            command.eventName = words[1];
            for (std::size_t i = 2; i < words.size(); ++i) {
                // Splits at the first '=', so "a=b=c" is key "a" with value "b=c". "key=" is
                // allowed and asks for an empty value, while "=x" has no key and is refused. A key
                // given twice is kept twice, and both values then have to match.
                const std::size_t equals = words[i].find('=');
                if (equals == std::string::npos || equals == 0) {
                    return "expected key=value, got '" + words[i] + "'";
                }
                command.eventFields.emplace_back(words[i].substr(0, equals),
                                                 words[i].substr(equals + 1));
            }
            return std::nullopt;
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
        case ScriptCommand::Kind::Tap: {
            // down, move and up may name another finger than 0 (a second finger on the glass).
            const bool fingered = command.kind != ScriptCommand::Kind::Tap;
            // "down 10 20 1" has three arguments and passes; "tap 10 20 1" does not, because a tap
            // has no finger argument.
            if (arguments != 2 && !(fingered && arguments == 3)) {
                return wrongCount();
            }
            double x = 0.0;
            double y = 0.0;
            if (!ParseNumber(words[1], x) || !ParseNumber(words[2], y)) {
                return "not a screen point: '" + words[1] + " " + words[2] + "'";
            }
            command.x = static_cast<float>(x);
            command.y = static_cast<float>(y);
            // With two arguments the finger is not parsed at all and keeps its default of 0.
            if (arguments == 3 &&
                (!ParseInt(words[3], command.finger) || command.finger < 0 || command.finger > 9)) {
                return "not a finger from 0 to 9: '" + words[3] + "'";
            }
            return std::nullopt;
        }
        case ScriptCommand::Kind::TapTile:
            if (arguments != 2) {
                return wrongCount();
            }
            // Only the form is checked: negative cells pass, and nothing here compares them with
            // the size of a board.
            if (!ParseInt(words[1], command.tileX) || !ParseInt(words[2], command.tileY)) {
                return "not a tile point: '" + words[1] + " " + words[2] + "'";
            }
            return std::nullopt;
        case ScriptCommand::Kind::TapButton:
            // Which names exist is the UI's business, known only when the line runs; the rows
            // of the board select are the one name of two words, "board N".
            if (arguments == 2 && words[1] == "board") {
                // Joined with a single space, so "board    3" in the script still gives the name
                // "board 3". The second word is not checked to be a number.
                command.eventName = words[1] + " " + words[2];
                return std::nullopt;
            }
            if (arguments != 1) {
                return wrongCount();
            }
            command.eventName = words[1];
            return std::nullopt;
        case ScriptCommand::Kind::Screenshot: {
            if (arguments != 1) {
                return wrongCount();
            }
            // The name becomes NAME.png in the screenshot folder, so it may not leave it.
            const std::string& name = words[1];
            // A dot or a slash fails the test, so "../x" is refused. The cast is needed because
            // isalnum is undefined for a negative char, which a byte of a non-ASCII letter can be.
            const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
            });
            if (!plain) {
                return "a screenshot name is letters, digits, '-' and '_', got '" + name + "'";
            }
            command.eventName = name;
            return std::nullopt;
        }
        case ScriptCommand::Kind::Pause:
        case ScriptCommand::Kind::Resume:
        case ScriptCommand::Kind::Back:
        case ScriptCommand::Kind::Quit:
            if (arguments != 0) {
                return wrongCount();
            }
            return std::nullopt;
    }
    // Each kind returns inside the switch; this line serves a value outside the enum.
    return std::nullopt;
}

}  // namespace

// `error` is written only when the result is empty. Input without any commands is no error: it
// gives a script with an empty list.
std::optional<RunnerScript> RunnerScript::Parse(std::istream& in, ScriptError& error) {
    RunnerScript script;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the text.
        ++number;
        // The cut comes before the split, so "tap 1 2#x" still reads as "tap 1 2". It also means
        // that no value can contain '#': "key=#1" becomes "key=" with an empty value.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        auto shape = Shapes().find(words[0]);
        if (shape == Shapes().end()) {
            error = {number, "unknown command '" + words[0] + "'"};
            return std::nullopt;
        }
        // A new command for each line, so the fields its verb does not use keep their defaults.
        ScriptCommand command;
        command.kind = shape->second.kind;
        command.line = number;
        if (auto problem = ParseArguments(words, command, shape->second.usage)) {
            error = {number, *problem};
            return std::nullopt;
        }
        script._commands.push_back(std::move(command));
    }
    return script;
}

bool EventMatches(const nlohmann::ordered_json& event, const ScriptCommand& wait) {
    // The object test has to come first, because value() throws on any other JSON type. An event
    // without an "event" field reads as an empty name, which no parsed wait line has.
    if (!event.is_object() || event.value("event", std::string()) != wait.eventName) {
        return false;
    }
    for (const auto& [key, expected] : wait.eventFields) {
        auto field = event.find(key);
        if (field == event.end()) {
            return false;
        }
        // Strings are taken raw, since as JSON they would carry quotes that the script does not
        // write. The comparison is between texts, not numbers: "x=1.0" does not match a field
        // written as 1.
        const std::string actual =
            field->is_string() ? field->get<std::string>() : Engine::Trace::Text(*field);
        if (actual != expected) {
            return false;
        }
    }
    // Fields of the event that the line does not name are ignored, and a line without key=value
    // pairs matches on the name alone.
    return true;
}

}  // namespace Glassfall
