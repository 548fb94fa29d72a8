// Feeds arbitrary text to the reader of a daily board's proof (what the child process, the page's
// worker or a --daily-board file hands the game), then reads the board back as the match does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "QuietRuntime.h"
#include "game/board/ProvenDailyBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseQuietRuntime();
    std::string error;
    const auto daily = Project::ProvenDailyBoard::Parse(
        std::string(reinterpret_cast<const char*>(data), size), error);
    if (!daily) {
        return 0;
    }
    const Project::TilePattern& pattern = daily->board->Pattern();
    for (int y = -1; y <= pattern.Height(); ++y) {
        for (int x = -1; x <= pattern.Width(); ++x) {
            (void)pattern.GetTileId(x, y);
        }
    }
    (void)daily->board->Rows();
    (void)Project::ProvenDailyBoard::ShareText(daily->date, daily->par, daily->par, 3);
    return 0;
}
