/*
 * Answers a board request from a file: Request() reads it and stores the outcome, good or bad, and
 * Poll() hands that outcome over once.
 */
#include "main/FileProvenBoards.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>

namespace Glassfall {

namespace {
// A proof is a few kilobytes; a file far beyond is not one.
constexpr std::uintmax_t MAX_PROOF_BYTES = 1 << 20;
}  // namespace

void FileProvenBoards::Request() {
    // The flag is never cleared, so a repeated request neither reads again nor revives an answer
    // already taken.
    if (_requested) {
        return;
    }
    _requested = true;
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(_path, error);
    // `error` is tested last because file_size may set it too.
    if (!regular || std::filesystem::file_size(_path, error) > MAX_PROOF_BYTES || error) {
        _answer = Answer{false, fmt::format("'{}' is not a daily board's file", _path.string())};
        return;
    }
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        _answer = Answer{false, fmt::format("'{}' cannot be read", _path.string())};
        return;
    }
    _answer = Answer{true, text.str()};
}

std::optional<Engine::ProvenBoardService::Answer> FileProvenBoards::Poll() {
    // Empties the slot, so the next poll gets nothing.
    return std::exchange(_answer, std::nullopt);
}

}  // namespace Glassfall
