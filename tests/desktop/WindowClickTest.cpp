#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a software-rendered window on a busy CI machine can take a while to come up. The
// waits only guard against a hang; nothing here is timed.
constexpr auto PATIENCE = std::chrono::seconds(60);

bool OnPath(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A child process with its stdout (and optionally stderr) readable line by line.
class Child {
public:
    Child(std::vector<std::string> argv, std::vector<std::string> env, bool keepStderr) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(out[1], 1);
            if (!keepStderr) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 2);
            }
            ::close(out[0]);
            ::close(out[1]);
            for (const std::string& assignment : env) {
                ::putenv(const_cast<char*>(assignment.c_str()));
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
    ~Child() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) {
            ::close(_out);
        }
    }
    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }

    // The next line, or none when the deadline passes or the output ends.
    std::optional<std::string> ReadLine(Clock::time_point deadline) {
        while (true) {
            if (const auto newline = _buffer.find('\n'); newline != std::string::npos) {
                std::string line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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
    // -1 when it does not end in time (it is killed then).
    int Wait(Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(20000);
        }
        return -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _buffer;
};

// Reads trace lines until one satisfies `wanted`; every line read is kept in `seen`.
bool WaitForEvent(Child& game, std::vector<nlohmann::ordered_json>& seen,
                  const std::function<bool(const nlohmann::ordered_json&)>& wanted) {
    const auto deadline = Clock::now() + PATIENCE;
    while (auto line = game.ReadLine(deadline)) {
        auto event = nlohmann::ordered_json::parse(*line, nullptr, false);
        if (event.is_discarded()) {
            continue;
        }
        seen.push_back(event);
        if (wanted(event)) {
            return true;
        }
    }
    return false;
}

// A window that has just been mapped can refuse a pointer move for a moment: try again.
bool RunTool(const std::string& display, const std::string& arguments) {
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1";
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (std::system(command.c_str()) == 0) {
            return true;
        }
        ::usleep(200000);
    }
    return false;
}

}  // namespace

// The real thing: a window on an X server, a mouse click from outside, and the game's trace.
TEST(WindowClickTest, ClicksInARealWindowReachTheGameAndClosingPausesFirst) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (the run script installs both: "
                        "./run test); this test needs them to click in a real window";
    }
    // The server picks a free display and writes its number to the pipe.
    int displayPipe[2];
    ASSERT_EQ(::pipe(displayPipe), 0);
    Child server({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                  "800x1400x24", "-nolisten", "tcp"},
                 {}, false);
    ::close(displayPipe[1]);
    ASSERT_TRUE(server.Started());
    std::string number;
    char c = 0;
    while (::read(displayPipe[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(displayPipe[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;

    Testing::TempDir temp;
    Child game({GLASSFALL_BINARY, "--scene", "EngineTest", "--trace", "--seed", "1", "--data-dir",
                (temp.Path() / "data").string()},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null"}, false);
    ASSERT_TRUE(game.Started());
    std::vector<nlohmann::ordered_json> seen;
    ASSERT_TRUE(WaitForEvent(game, seen, [](const auto& e) { return e["event"] == "window"; }))
        << "the window did not open";
    EXPECT_EQ(seen.back()["driver"], "x11");
    // The first heartbeat: frames are running.
    ASSERT_TRUE(WaitForEvent(game, seen, [](const auto& e) { return e["event"] == "heartbeat"; }));

    const std::string find = "search --sync --onlyvisible --name '^Glassfall$'";
    // The button in the top-left corner: 40..340 x 40..160 canvas units at 720/1080 scale.
    ASSERT_TRUE(RunTool(display, find + " mousemove --window %1 120 60 click 1"));
    ASSERT_TRUE(WaitForEvent(game, seen, [](const auto& e) { return e["event"] == "click"; }))
        << "the click on the button never arrived";
    EXPECT_EQ(seen.back()["name"], "Button");
    // The crate in the middle: a touch through the camera hits it.
    ASSERT_TRUE(RunTool(display, find + " mousemove --window %1 360 620 click 1"));
    ASSERT_TRUE(WaitForEvent(game, seen, [](const auto& e) { return e["event"] == "hit"; }));
    EXPECT_EQ(seen.back()["object"], "Crate");
    bool touched = false;
    for (const auto& event : seen) {
        touched =
            touched || (event["event"] == "touch" && event["id"] == 0 && event["phase"] == "began");
    }
    EXPECT_TRUE(touched) << "the mouse is finger 0";

    // Asked to close (SIGTERM is SDL's quit), the game pauses, so it saves, and ends cleanly.
    ::kill(game.Pid(), SIGTERM);
    EXPECT_TRUE(WaitForEvent(
        game, seen, [](const auto& e) { return e["event"] == "pause" && e["paused"] == true; }));
    EXPECT_EQ(game.Wait(Clock::now() + PATIENCE), 0);
}
