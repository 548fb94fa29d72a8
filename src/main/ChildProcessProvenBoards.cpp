/*
 * Runs the daily proof in a child process and turns its standard output into one answer. Request
 * starts the child and keeps the read end of a pipe; Poll drains it through ReadPipe and, at its
 * end, has Finish reap the child and judge exit status and output size. In _child and _pipe, -1
 * means nothing is left to reap or close.
 */
#include "main/ChildProcessProvenBoards.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "game/board/DailyDate.h"
#include "main/RunnerOptions.h"

extern char** environ;

namespace Glassfall {

namespace {
// A proof prints one line of a few kilobytes; anything far beyond is not one.
constexpr std::size_t MAX_OUTPUT_BYTES = 1 << 20;
}  // namespace

ChildProcessProvenBoards::ChildProcessProvenBoards(std::filesystem::path program, std::string date,
                                                   std::filesystem::path assetsDir,
                                                   bool waitForAnswer)
    : _program(std::move(program)),
      _date(std::move(date)),
      _assetsDir(std::move(assetsDir)),
      _waitForAnswer(waitForAnswer) {}

ChildProcessProvenBoards::~ChildProcessProvenBoards() {
    // Still positive only if Finish has not run; waiting after the signal reaps the child, so no
    // zombie stays behind.
    if (_child > 0) {
        ::kill(_child, SIGTERM);
        ::waitpid(_child, nullptr, 0);
    }
    if (_pipe >= 0) {
        ::close(_pipe);
    }
}

void ChildProcessProvenBoards::Request() {
    if (_requested) {
        return;
    }
    // Set before anything can fail, so a failed start is not retried either.
    _requested = true;
    int fds[2];
    // Close-on-exec keeps both original descriptors out of the child; the duplicate on its
    // standard output does not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        _failedToStart =
            Answer{false, fmt::format("no pipe for the daily board: {}", std::strerror(errno))};
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The child's own complaints go to our stderr, where a player running from a terminal sees
    // them; its answer comes through the pipe.
    std::vector<std::string> words = {_program.string(), "daily", "--date", _date};
    if (!_assetsDir.empty()) {
        words.push_back("--assets-dir");
        words.push_back(_assetsDir.string());
    }
    // argv points into these strings, so words must not change until the spawn returns.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int status =
        ::posix_spawn(&_child, _program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent must also drop its write end, or read would never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (status != 0) {
        ::close(fds[0]);
        _child = -1;
        _failedToStart = Answer{
            false, fmt::format("the daily board's proof did not start: {}", std::strerror(status))};
        return;
    }
    _pipe = fds[0];
    ::fcntl(_pipe, F_SETFL, ::fcntl(_pipe, F_GETFL) | O_NONBLOCK);
}

bool ChildProcessProvenBoards::ReadPipe(bool block) {
    char buffer[4096];
    while (true) {
        // The descriptor is non-blocking, so waiting mode sleeps in poll rather than spinning on
        // EAGAIN.
        if (block) {
            pollfd ready{_pipe, POLLIN, 0};
            ::poll(&ready, 1, -1);
        }
        const ssize_t got = ::read(_pipe, buffer, sizeof buffer);
        if (got > 0) {
            // Past the limit, bytes are still read but dropped, so the child cannot stall on a
            // full pipe. The last append can start at 1048575 bytes and add 4096, leaving at most
            // 1052671.
            if (_output.size() < MAX_OUTPUT_BYTES) {
                _output.append(buffer, static_cast<std::size_t>(got));
            }
            continue;
        }
        if (got == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (block) {
                continue;
            }
            return false;
        }
        return true;  // a broken pipe ends it like its end
    }
}

std::optional<Engine::ProvenBoardService::Answer> ChildProcessProvenBoards::Finish() {
    ::close(_pipe);
    _pipe = -1;
    int status = 0;
    ::waitpid(_child, &status, 0);
    _child = -1;
    // Output counts only after a normal exit with code 0; a child ended by a signal is reported as
    // status -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return Answer{false, fmt::format("the daily board's proof failed (status {})",
                                         WIFEXITED(status) ? WEXITSTATUS(status) : -1)};
    }
    if (_output.size() >= MAX_OUTPUT_BYTES) {
        return Answer{false, "the daily board's proof printed far too much"};
    }
    return Answer{true, std::move(_output)};
}

std::optional<Engine::ProvenBoardService::Answer> ChildProcessProvenBoards::Poll() {
    if (_failedToStart) {
        // Hands the start failure out once; later polls find _pipe at -1 and return nothing.
        return std::exchange(_failedToStart, std::nullopt);
    }
    if (_pipe < 0) {
        return std::nullopt;
    }
    if (!ReadPipe(_waitForAnswer)) {
        return std::nullopt;
    }
    return Finish();
}

std::unique_ptr<Engine::ProvenBoardService> MakeDailyBoardService(const RunnerOptions& options,
                                                                  bool waitForAnswer) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        Engine::LogWarning("The program cannot find itself ({}); no daily board", error.message());
        return nullptr;
    }
    // The date is fixed here, so a run that passes midnight still asks for the same day.
    const std::string date =
        options.dailyDate.empty() ? Project::DailyDate::Today().Text() : options.dailyDate;
    return std::make_unique<ChildProcessProvenBoards>(self, date, options.assetsDir, waitForAnswer);
}

}  // namespace Glassfall
