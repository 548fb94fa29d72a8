#pragma once

#include <filesystem>
#include <optional>

#include "engine/ProvenBoardService.h"

namespace Glassfall {

// The daily board from a file that `glassfall daily` wrote: for runs that must not depend on a
// child process (the node build has none) and for comparing builds on the same board. The
// answer comes at the first poll after the request.
class FileProvenBoards final : public Engine::ProvenBoardService {
public:
    explicit FileProvenBoards(std::filesystem::path path) : _path(std::move(path)) {}

    void Request() override;
    std::optional<Answer> Poll() override;

private:
    std::filesystem::path _path;
    bool _requested = false;
    std::optional<Answer> _answer;
};

}  // namespace Glassfall
