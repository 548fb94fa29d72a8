#pragma once

// What the window tests share: an X server of their own, xdotool against it, the real program
// as a child process and its trace read live. Nothing here is timed; the patience values only
// keep a broken run from hanging the suite.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Testing {

using SteadyClock = std::chrono::steady_clock;

// Generous: a software-rendered window on a busy machine with two slow cores can take a while
// to come up or to get through a scene load.
constexpr auto WINDOW_PATIENCE = std::chrono::seconds(60);

inline bool OnPath(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A child process with its stdout readable line by line. It is asked to end (SIGTERM) and then
// made to (SIGKILL) when the object goes before the child has been waited for: an X server
// killed outright would leave its lock file behind.
class ChildProcess {
public:
    // `env` holds NAME=value assignments added to this process's environment. Its stderr is
    // this process's (`keepStderr`), else the file `stderrFile` names, else dropped.
    ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, bool keepStderr,
                 const std::string& stderrFile = {}) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(out[1], 1);
            if (!keepStderr) {
                const int sink = stderrFile.empty() ? ::open("/dev/null", O_WRONLY)
                                                    : ::open(stderrFile.c_str(),
                                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(sink, 2);
            }
            ::close(out[0]);
            ::close(out[1]);
            for (std::string& assignment : env) {
                ::putenv(assignment.data());
            }
            std::vector<char*> args;
            for (std::string& arg : argv) {
                args.push_back(arg.data());
            }
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        _out = out[0];
    }
    ~ChildProcess() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGTERM);
            if (Wait(SteadyClock::now() + std::chrono::seconds(5)) == NOT_ENDED) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, nullptr, 0);
            }
        }
        if (_out >= 0) {
            ::close(_out);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    static constexpr int NOT_ENDED = -1;
    static constexpr int KILLED_BY_SIGNAL = -2;

    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }

    // The next line, or none when the deadline passes or the output ends.
    std::optional<std::string> ReadLine(SteadyClock::time_point deadline) {
        while (true) {
            if (const auto newline = _buffer.find('\n'); newline != std::string::npos) {
                std::string line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - SteadyClock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd pfd{_out, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(_out, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The exit status; NOT_ENDED when it is still running at the deadline, KILLED_BY_SIGNAL
    // when a signal ended it.
    int Wait(SteadyClock::time_point deadline) {
        if (_reaped) {
            return _status;
        }
        while (true) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                _status = WIFEXITED(status) ? WEXITSTATUS(status) : KILLED_BY_SIGNAL;
                return _status;
            }
            if (SteadyClock::now() >= deadline) {
                return NOT_ENDED;
            }
            ::usleep(20000);
        }
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    int _status = NOT_ENDED;
    std::string _buffer;
};

// An Xvfb server on a display it picks itself, so tests never collide with a real desktop or
// with each other. It never resets: by default the server starts over when its last client
// goes, and a program started just then (the second start of a test) finds no display.
class XvfbSession {
public:
    explicit XvfbSession(const std::string& screen = "800x1400x24") {
        int displayPipe[2];
        if (::pipe(displayPipe) != 0) {
            return;
        }
        _server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(displayPipe[1]),
                                     "-noreset", "-screen", "0", screen, "-nolisten", "tcp"},
            std::vector<std::string>{}, false);
        ::close(displayPipe[1]);
        // The server writes the display number once it accepts clients; a failed start closes
        // the pipe instead.
        std::string number;
        char c = 0;
        while (_server->Started() && ::read(displayPipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(displayPipe[0]);
        if (!number.empty()) {
            _display = ":" + number;
        }
    }

    bool Started() const { return !_display.empty(); }
    const std::string& Display() const { return _display; }

    // What the game needs to open its window here: this display, SDL's X11 driver (never its
    // offscreen fallback), and OpenAL's null output (a test machine may have no sound card).
    std::vector<std::string> GameEnvironment() const {
        return {"DISPLAY=" + _display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null"};
    }

    // Runs `xdotool ARGUMENTS` on this display. A window that has just been mapped can refuse a
    // pointer move for a moment, so a failure is tried again for a while; `timeout` keeps a
    // `search --sync` for a window that never comes from waiting forever.
    bool Xdotool(const std::string& arguments) const {
        const std::string command =
            "DISPLAY=" + _display + " timeout 30 xdotool " + arguments + " >/dev/null 2>&1";
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (std::system(command.c_str()) == 0) {
                return true;
            }
            ::usleep(200000);
        }
        return false;
    }

    // The id of the visible window titled exactly `title`, once there is one.
    std::optional<unsigned long> FindWindow(const std::string& title) const {
        const std::string command = "DISPLAY=" + _display +
                                    " timeout 30 xdotool search --sync --onlyvisible --name '^" +
                                    title + "$' 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return std::nullopt;
        }
        unsigned long id = 0;
        const bool found = std::fscanf(pipe, "%lu", &id) == 1;
        ::pclose(pipe);
        return found ? std::optional<unsigned long>(id) : std::nullopt;
    }

private:
    std::unique_ptr<ChildProcess> _server;
    std::string _display;
};

// The window tests' one set-up: a test of a derived fixture is skipped where Xvfb (or xdotool,
// for a test that drives the window with it) is not installed, and fails where the server does
// not come up; otherwise X() is its server.
class XvfbTest : public ::testing::Test {
public:
    static constexpr const char* DEFAULT_SCREEN = "800x1400x24";

protected:
    explicit XvfbTest(bool needsXdotool, std::string screen = DEFAULT_SCREEN)
        : _needsXdotool(needsXdotool), _screen(std::move(screen)) {}

    void SetUp() override {
        if (!OnPath("Xvfb") || (_needsXdotool && !OnPath("xdotool"))) {
            GTEST_SKIP()
                << (_needsXdotool ? "Xvfb or xdotool is not installed" : "Xvfb is not installed")
                << " (the run script installs them: ./run test); this test needs a real window";
        }
        _x = std::make_unique<XvfbSession>(_screen);
        ASSERT_TRUE(_x->Started()) << "Xvfb did not start";
    }

    const XvfbSession& X() const { return *_x; }

private:
    bool _needsXdotool;
    std::string _screen;
    std::unique_ptr<XvfbSession> _x;
};

// A predicate on trace events: the event name and, for every field given, an equal value.
inline std::function<bool(const nlohmann::ordered_json&)> EventIs(
    std::string name, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    return [name = std::move(name), fields = std::move(fields)](const nlohmann::ordered_json& e) {
        if (!e.contains("event") || e["event"] != name) {
            return false;
        }
        for (const auto& [key, value] : fields.items()) {
            if (!e.contains(key) || e[key] != value) {
                return false;
            }
        }
        return true;
    };
}

// The program's trace (JSON lines on its stdout) as it comes; every event read is kept.
class TraceReader {
public:
    explicit TraceReader(ChildProcess& child) : _child(child) {}

    // Reads until an event satisfies `wanted` (then Last() is that event); false when the
    // patience runs out or the output ends first.
    bool WaitFor(const std::function<bool(const nlohmann::ordered_json&)>& wanted,
                 SteadyClock::duration patience = WINDOW_PATIENCE) {
        const auto deadline = SteadyClock::now() + patience;
        while (auto line = _child.ReadLine(deadline)) {
            auto event = nlohmann::ordered_json::parse(*line, nullptr, false);
            if (event.is_discarded()) {
                continue;
            }
            _seen.push_back(std::move(event));
            if (wanted(_seen.back())) {
                return true;
            }
        }
        return false;
    }

    // Reads what is left of the output, for a failure message once the program has ended.
    void ReadToEnd(SteadyClock::duration patience = std::chrono::seconds(5)) {
        WaitFor([](const nlohmann::ordered_json&) { return false; }, patience);
    }

    const std::vector<nlohmann::ordered_json>& Seen() const { return _seen; }
    const nlohmann::ordered_json& Last() const { return _seen.back(); }
    // The last event read, for a failure message.
    std::string LastText() const { return _seen.empty() ? "(nothing)" : _seen.back().dump(); }

private:
    ChildProcess& _child;
    std::vector<nlohmann::ordered_json> _seen;
};

// Whether the program ends with status 0 within the patience. When it does not: its last trace
// events and the end of its stderr, which it was started to write into `stderrFile`.
inline ::testing::AssertionResult EndsCleanly(ChildProcess& child, TraceReader& trace,
                                              const std::filesystem::path& stderrFile) {
    const int status = child.Wait(SteadyClock::now() + WINDOW_PATIENCE);
    if (status == 0) {
        return ::testing::AssertionSuccess();
    }
    trace.ReadToEnd();
    std::string text = status == ChildProcess::NOT_ENDED ? "it was still running"
                       : status == ChildProcess::KILLED_BY_SIGNAL
                           ? "a signal ended it"
                           : "it ended with status " + std::to_string(status);
    text += "; its last events:\n";
    const auto& seen = trace.Seen();
    for (std::size_t i = seen.size() > 8 ? seen.size() - 8 : 0; i < seen.size(); ++i) {
        text += "  " + seen[i].dump() + "\n";
    }
    std::ifstream in(stderrFile);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t TAIL = 4000;
    text += "the end of its stderr:\n" + (err.size() > TAIL ? err.substr(err.size() - TAIL) : err);
    return ::testing::AssertionFailure() << text;
}

}  // namespace Testing
