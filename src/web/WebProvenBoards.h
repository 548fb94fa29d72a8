#pragma once

#include <optional>

#include "engine/ProvenBoardService.h"

namespace Web {

// The daily board from a Web Worker running this same program (glassfall.js loaded in the
// worker proves the board with glassfall_prove_daily), so the page's frames go on meanwhile.
// The page's script keeps the worker and the answer; this asks and polls through it.
class WebProvenBoards final : public Engine::ProvenBoardService {
public:
    void Request() override;
    std::optional<Answer> Poll() override;

private:
    bool _requested = false;
};

}  // namespace Web
