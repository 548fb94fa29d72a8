#pragma once

#include <optional>
#include <string>

namespace Engine {

// Makes and proves the day's board away from the frame loop (the proof plays matches in runtimes
// of its own, and only one runtime exists in a process): the desktop runs the program's `daily`
// command as a child process, the page the same code in a Web Worker. The game asks once and
// polls every frame; it never waits.
class ProvenBoardService {
public:
    struct Answer {
        bool ok = false;
        // ok: the proof's JSON; otherwise what went wrong, for the log.
        std::string text;
    };

    virtual ~ProvenBoardService() = default;
    // Starts making the board unless it is already made or being made.
    virtual void Request() = 0;
    // The answer, once, when it has come; none before (and after it was taken).
    virtual std::optional<Answer> Poll() = 0;
};

}  // namespace Engine
