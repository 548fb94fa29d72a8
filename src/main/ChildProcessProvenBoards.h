#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/ProvenBoardService.h"

namespace Glassfall {

// The daily board from `PROGRAM daily --date D` run as a child process, its JSON read from a
// pipe. Polling never blocks unless the service was made to wait (the headless runner, whose
// runs must not depend on how fast the child is: there the first poll after the request
// waits for the answer).
class ChildProcessProvenBoards final : public Engine::ProvenBoardService {
public:
    ChildProcessProvenBoards(std::filesystem::path program, std::string date,
                             std::filesystem::path assetsDir, bool waitForAnswer);
    ~ChildProcessProvenBoards() override;
    ChildProcessProvenBoards(const ChildProcessProvenBoards&) = delete;
    ChildProcessProvenBoards& operator=(const ChildProcessProvenBoards&) = delete;

    void Request() override;
    std::optional<Answer> Poll() override;

private:
    // Reads what the pipe holds now (all of it when `block`); true at its end.
    bool ReadPipe(bool block);
    std::optional<Answer> Finish();

    std::filesystem::path _program;
    std::string _date;
    std::filesystem::path _assetsDir;
    bool _waitForAnswer;
    bool _requested = false;
    pid_t _child = -1;
    int _pipe = -1;
    std::string _output;
    std::optional<Answer> _failedToStart;
};

struct RunnerOptions;

// The daily board of the run's --daily-date (today in UTC without one), proven by this same
// program; none when the program cannot find itself.
std::unique_ptr<Engine::ProvenBoardService> MakeDailyBoardService(const RunnerOptions& options,
                                                                  bool waitForAnswer);

}  // namespace Glassfall
