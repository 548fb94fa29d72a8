/*
 * Sends log lines to stderr and to registered listeners. WriteLog goes through the running
 * Runtime's Log when there is one, and otherwise prints the same format itself. LogCapture is one
 * such listener and stores a copy of each line it hears.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/Runtime.h"

namespace Engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (_echo) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    // Skips building the string when nobody listens.
    if (!_listeners.Empty()) {
        _listeners.Invoke(level, std::string(text));
    }
}

void WriteLog(LogLevel level, std::string_view text) {
    if (Runtime* runtime = Runtime::Instance()) {
        runtime->GetLog().Write(level, text);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                 text.data());
}

// With no runtime, `_log` stays null and nothing is captured. The callback holds `this`, so the
// object must stay at its address.
LogCapture::LogCapture() {
    if (Runtime* runtime = Runtime::Instance()) {
        _log = &runtime->GetLog();
        _listenerId = _log->AddListener([this](LogLevel level, const std::string& text) {
            _lines.push_back({level, text});
        });
    }
}

LogCapture::~LogCapture() {
    // Once no runtime is left, the stored pointer is not followed.
    if (_log != nullptr && Runtime::Instance() != nullptr) {
        _log->RemoveListener(_listenerId);
    }
}

// The match is case-sensitive, and an empty fragment matches any line of that level.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.level == level; }));
}

}  // namespace Engine
