/*
 * Stores a recorded run as lines of JSON and reads it back: a header, one line for each input or
 * pause event, one line of step runs with the exit status, and a checksum over all the bytes
 * before it. Serialize() and Parse() have to agree on that order. Parse() checks format, version,
 * ending and checksum before ReadHeader() and ReadLine() fill a record; those two throw on bad
 * data, and Parse() turns the exception into an error text.
 */
#include "main/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/FileUtil.h"
#include "persistence/CryptoPrimitives.h"

namespace Glassfall {

namespace {

namespace Crypto = Quill::Tarn::Engine::CryptoPrimitives;
using Json = nlohmann::ordered_json;

constexpr const char* FORMAT_NAME = "glassfall-replay";
// Part of the stamp that Parse() compares, so changing it makes existing recordings unreadable.
constexpr const char* PROGRAM_VERSION = "glassfall 0.1";

// Indexed by the value of Engine::InputEvent::Kind when writing and turned back into it when
// reading, so the order must match the enum and a new kind needs its name here.
constexpr std::array<const char*, 8> INPUT_KIND_NAMES = {"TouchDown",   "TouchMove", "TouchUp",
                                                         "TouchCancel", "MouseDown", "MouseMove",
                                                         "MouseUp",     "Back"};

std::optional<Engine::InputEvent::Kind> InputKindFromName(const std::string& name) {
    for (std::size_t i = 0; i < INPUT_KIND_NAMES.size(); ++i) {
        if (name == INPUT_KIND_NAMES[i]) {
            return static_cast<Engine::InputEvent::Kind>(i);
        }
    }
    return std::nullopt;
}

// Zero-padded to 16 hex digits, so two checksums can be compared as plain text.
std::string ChecksumText(const std::string& body) {
    return fmt::format("{:016x}", Fnv1a64(body));
}

// Numbers are taken only when they fit, so a hostile file cannot make a conversion overflow.
long long ReadInteger(const Json& value, long long low, long long high) {
    // A number written as 1.0 is a real to the JSON library and is refused here.
    if (!value.is_number_integer()) {
        throw std::runtime_error("a whole number was expected");
    }
    // Tested before the conversion: 9223372036854775808 is one past the largest long long and
    // would otherwise turn negative and could slip past the range check.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
        throw std::runtime_error("a number is out of range");
    }
    const long long number = value.get<long long>();
    if (number < low || number > high) {
        throw std::runtime_error("a number is out of range");
    }
    return number;
}

double ReadReal(const Json& value) {
    if (!value.is_number()) {
        throw std::runtime_error("a number was expected");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        throw std::runtime_error("a number is out of range");
    }
    return number;
}

float ReadFloat(const Json& value) {
    const double number = ReadReal(value);
    // Checked while still a double, because converting a value beyond float's range, such as 1e39,
    // is undefined behaviour.
    if (std::fabs(number) > std::numeric_limits<float>::max()) {
        throw std::runtime_error("a number is out of range");
    }
    return static_cast<float>(number);
}

constexpr long long MAX_INT = std::numeric_limits<int>::max();
constexpr long long MAX_FRAME = MAX_REPLAY_FRAMES;

// Reads what the header says; a missing or mistyped field throws, and the caller calls the file
// damaged.
void ReadHeader(const Json& header, ReplayRecord& record) {
    record.version = header.at("version").get<std::string>();
    // Serialize() writes null for a run without a seed, and the record's seed then stays unset.
    // Asking for an unsigned number keeps -1 from becoming a huge seed.
    if (header.contains("seed") && !header["seed"].is_null()) {
        if (!header["seed"].is_number_unsigned()) {
            throw std::runtime_error("the seed is not a whole number of 0 or more");
        }
        record.seed = header["seed"].get<std::uint64_t>();
    }
    record.dt = ReadReal(header.at("dt"));
    const Json& screen = header.at("screen");
    record.screen = {static_cast<int>(ReadInteger(screen.at(0), 16, 16384)),
                     static_cast<int>(ReadInteger(screen.at(1), 16, 16384))};
    record.scene = header.at("scene").get<std::string>();
    // Recordings made before the lesson existed have no such field: no lesson.
    if (header.contains("lesson")) {
        record.lesson = header["lesson"].get<bool>();
    }
    // A setting that is absent stays unset in the record, which is different from one recorded as
    // false.
    const Json& settings = header.at("settings");
    if (settings.contains("stageId")) {
        record.stageId = static_cast<int>(ReadInteger(settings["stageId"], -MAX_INT, MAX_INT));
    }
    if (settings.contains("isSoundOn")) {
        record.isSoundOn = settings["isSoundOn"].get<bool>();
    }
    if (settings.contains("isVibrationOn")) {
        record.isVibrationOn = settings["isVibrationOn"].get<bool>();
    }
    for (const auto& [name, bytes] : header.at("dataFiles").items()) {
        // The replay writes these into a folder of its own: plain names only.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            throw std::runtime_error("a saved file's name is not a plain file name");
        }
        const Crypto::Bytes decoded = Crypto::Base64Decode(bytes.get<std::string>());
        record.dataFiles[name] = std::string(decoded.begin(), decoded.end());
    }
    // The negated comparison would refuse NaN as well as zero and negative steps.
    if (!(record.dt > 0.0)) {
        throw std::runtime_error("the header's step is out of range");
    }
}

// Reads one line after the header into `record`. A line with "steps" closes the recording; any
// other line is one event.
void ReadLine(const Json& line, ReplayRecord& record) {
    if (line.contains("steps")) {
        for (const Json& run : line["steps"]) {
            const long long count =
                ReadInteger(run.at(0), 1, std::numeric_limits<long long>::max() / 2);
            const double seconds = ReadReal(run.at(1));
            // Zero is allowed here, unlike for the header's step.
            if (!(seconds >= 0.0)) {
                throw std::runtime_error("a step run is out of range");
            }
            // Subtracting from the limit avoids a sum that could overflow. If the limit were 100
            // with 95 frames read, a count of 5 passes (95 > 95 is false) and 6 is refused (95 >
            // 94).
            if (record.FrameCount() > MAX_FRAME - count) {
                throw std::runtime_error(
                    fmt::format("it asks for more than {} frames", MAX_REPLAY_FRAMES));
            }
            record.steps.push_back({count, seconds});
        }
        record.exitStatus = static_cast<int>(ReadInteger(line.at("exitStatus"), 0, 255));
        return;
    }
    ReplayRecord::Event event;
    event.frame = ReadInteger(line.at("frame"), 1, MAX_FRAME);
    // Events may share a frame; only going backwards is refused, so the file's order is the order
    // of input.
    if (!record.events.empty() && event.frame < record.events.back().frame) {
        throw std::runtime_error("events out of order");
    }
    if (line.contains("pause")) {
        event.isPause = true;
        event.paused = line["pause"].get<bool>();
    } else {
        const Json& input = line.at("input");
        const auto kind = InputKindFromName(input.at("kind").get<std::string>());
        if (!kind) {
            throw std::runtime_error("an unknown input kind");
        }
        event.input.kind = *kind;
        event.input.id = static_cast<int>(ReadInteger(input.at("id"), -MAX_INT, MAX_INT));
        event.input.position = {ReadFloat(input.at("x")), ReadFloat(input.at("y"))};
    }
    record.events.push_back(event);
}

}  // namespace

std::string ReplayVersionStamp() {
    return fmt::format("{}, replay format {}", PROGRAM_VERSION, REPLAY_FORMAT_VERSION);
}

// FNV-1a: XOR the byte in, then multiply, with the product meant to wrap at 64 bits. Passing an
// earlier result as `hash` continues it over more bytes. The loop variable is unsigned so that
// bytes of 128 and up are not sign-extended.
std::uint64_t Fnv1a64(const std::string& bytes, std::uint64_t hash) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

long long ReplayRecord::FrameCount() const {
    long long total = 0;
    for (const StepRun& run : steps) {
        total += run.count;
    }
    return total;
}

// Frames count from 1. With runs of 3 and 2 frames, frame 3 is below 1 + 3 and gets the first
// run's seconds; `first` then becomes 4, so frame 5 is below 6 and gets the second's. Frames 0 and
// 6 get nothing.
std::optional<double> ReplayRecord::StepOf(long long frame) const {
    long long first = 1;
    for (const StepRun& run : steps) {
        if (frame < first + run.count) {
            return frame >= first ? std::optional<double>(run.seconds) : std::nullopt;
        }
        first += run.count;
    }
    return std::nullopt;
}

// Equal neighbours collapse into one run: 0.5, 0.5, 0.25 becomes 2 of 0.5 and 1 of 0.25. The
// comparison is exact because a replay needs the very same seconds, not close ones.
void ReplayRecord::AddStep(double seconds) {
    if (!steps.empty() && steps.back().seconds == seconds) {
        ++steps.back().count;
    } else {
        steps.push_back({1, seconds});
    }
}

std::string ReplayRecord::Serialize() const {
    Json header;
    header["format"] = FORMAT_NAME;
    header["version"] = version;
    header["seed"] = seed ? Json(*seed) : Json();
    header["dt"] = dt;
    header["screen"] = {screen.x, screen.y};
    header["scene"] = scene;
    // Written only when true; ReadHeader() takes a missing field as no lesson.
    if (lesson) {
        header["lesson"] = true;
    }
    Json settings = Json::object();
    if (stageId) {
        settings["stageId"] = *stageId;
    }
    if (isSoundOn) {
        settings["isSoundOn"] = *isSoundOn;
    }
    if (isVibrationOn) {
        settings["isVibrationOn"] = *isVibrationOn;
    }
    header["settings"] = settings;
    Json files = Json::object();
    for (const auto& [name, bytes] : dataFiles) {
        // Saved files may hold any bytes, while a JSON string must be valid UTF-8, hence Base64.
        files[name] = Crypto::Base64Encode(Crypto::AsBytes(bytes));
    }
    header["dataFiles"] = files;
    // dump() without indentation escapes line breaks inside strings, so each object stays on one
    // line, and Parse() relies on that to split the text.
    std::string body = header.dump() + '\n';
    for (const Event& event : events) {
        Json line;
        line["frame"] = event.frame;
        if (event.isPause) {
            line["pause"] = event.paused;
        } else {
            line["input"] = {{"kind", INPUT_KIND_NAMES[static_cast<std::size_t>(event.input.kind)]},
                             {"id", event.input.id},
                             {"x", event.input.position.x},
                             {"y", event.input.position.y}};
        }
        body += line.dump() + '\n';
    }
    Json stepLine;
    stepLine["steps"] = Json::array();
    for (const StepRun& run : steps) {
        stepLine["steps"].push_back({run.count, run.seconds});
    }
    stepLine["exitStatus"] = exitStatus;
    body += stepLine.dump() + '\n';
    // The checksum covers `body` including its last line break, and Parse() has to cut at exactly
    // that point.
    return body + Json{{"checksum", ChecksumText(body)}}.dump() + '\n';
}

// Each error text starts with "it", because the caller prints the file's name in front. The record
// is returned only when the whole text was accepted.
std::optional<ReplayRecord> ReplayRecord::Parse(const std::string& text, std::string& error) {
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos) {
        error = "it is empty or truncated (no complete header line)";
        return std::nullopt;
    }
    Json header;
    try {
        header = Json::parse(text.substr(0, headerEnd));
    } catch (const std::exception&) {
        error = "it is not a replay file (the first line is not a replay header)";
        return std::nullopt;
    }
    // The header's own fields are read only as texts: anything else in their place is not ours.
    auto textField = [&header](const char* key) -> std::string {
        return header.is_object() && header.contains(key) && header[key].is_string()
                   ? header[key].get<std::string>()
                   : std::string();
    };
    if (textField("format") != FORMAT_NAME) {
        error = "it is not a replay file (the first line is not a replay header)";
        return std::nullopt;
    }
    const std::string version = textField("version");
    // Compared before the checksum, so a recording from another version is named as such and not
    // called damaged.
    if (version != ReplayVersionStamp()) {
        error = fmt::format("it was made by another version ({}); this is {}",
                            version.empty() ? "unknown" : version, ReplayVersionStamp());
        return std::nullopt;
    }
    // The checksum line closes the file; anything short of it is a cut-off file.
    if (text.empty() || text.back() != '\n') {
        error = "it is truncated (the last line is incomplete)";
        return std::nullopt;
    }
    // Starts at size - 2 to skip the closing line break. For "H\nS\nC\n", 6 characters, it finds
    // index 3, so `last` is "C" and `body` below is "H\nS\n". With a single line rfind() gives
    // npos, which wraps to 0 when 1 is added, and the header itself is tried as the checksum line.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2);
    const std::string last = text.substr(lastStart + 1, text.size() - lastStart - 2);
    Json checksum;
    try {
        checksum = Json::parse(last);
    } catch (const std::exception&) {
        // A last line that is not JSON is reported as truncation, like a missing checksum.
        checksum = Json();
    }
    if (!checksum.is_object() || !checksum.contains("checksum")) {
        error = "it is truncated (no checksum line at the end)";
        return std::nullopt;
    }
    const std::string body = text.substr(0, lastStart + 1);
    if (!checksum["checksum"].is_string() ||
        checksum["checksum"].get<std::string>() != ChecksumText(body)) {
        error = "it is damaged (its checksum does not match its contents)";
        return std::nullopt;
    }
    ReplayRecord record;
    try {
        ReadHeader(header, record);
        const std::string lines = body.substr(headerEnd + 1);
        bool stepsRead = false;
        // `lines` is what lies between header and checksum. It ends with a line break, so the loop
        // stops there without seeing an extra empty line.
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            const std::string_view line = std::string_view(lines).substr(start, end - start);
            start = end + 1;
            // Checked before parsing, so even a blank line after the steps is refused.
            if (stepsRead) {
                throw std::runtime_error("lines after the steps");
            }
            const Json parsed = Json::parse(line);
            ReadLine(parsed, record);
            stepsRead = parsed.contains("steps");
        }
        if (!stepsRead) {
            throw std::runtime_error("no steps");
        }
    } catch (const std::exception& problem) {
        error = fmt::format("it is damaged ({})", problem.what());
        return std::nullopt;
    }
    return record;
}

std::optional<ReplayRecord> LoadReplayFile(const std::filesystem::path& path, std::string& error) {
    const std::optional<std::string> text =
        Engine::FileUtil::ReadRegularFile(path, error, MAX_REPLAY_FILE_BYTES);
    if (!text) {
        return std::nullopt;
    }
    // `error` is handed on, so a reading problem and a parsing problem reach the caller the same
    // way.
    return ReplayRecord::Parse(*text, error);
}

bool SaveReplayFile(const std::filesystem::path& path, const ReplayRecord& record,
                    std::string& error) {
    // A recording is handed on (a bug report), so anyone may read it, as before.
    if (!Engine::FileUtil::WriteFileAtomic(path, record.Serialize(),
                                           Engine::FileUtil::FileAccess::EveryoneReads)) {
        error = "it cannot be written";
        return false;
    }
    return true;
}

}  // namespace Glassfall
