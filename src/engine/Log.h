#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/ListenerList.h"

namespace Engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// The engine's log: every line goes to stderr (unless silenced) and to each listener, so tests
// and the trace can capture what was said.
class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    void Write(LogLevel level, std::string_view text);
    int AddListener(Listener listener) { return _listeners.Add(std::move(listener)); }
    void RemoveListener(int id) { _listeners.Remove(id); }
    void SetEchoToStderr(bool echo) { _echo = echo; }
    bool EchoesToStderr() const { return _echo; }

private:
    ListenerList<LogLevel, const std::string&> _listeners;
    bool _echo = true;
};

// Writes to the running engine's log, or to stderr when no engine runs (tools, early start-up).
void WriteLog(LogLevel level, std::string_view text);

template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    WriteLog(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    WriteLog(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    WriteLog(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;

private:
    std::vector<Line> _lines;
    int _listenerId = 0;
    Log* _log = nullptr;
};

}  // namespace Engine
