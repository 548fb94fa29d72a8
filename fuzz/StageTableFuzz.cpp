// Feeds arbitrary text to the stage table loader (and through it the CSV reader), then looks
// stages up the way the game does, wrapped ids included.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QuietRuntime.h"
#include "game/app/StageDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseQuietRuntime();
    Project::StageDataLoader loader;
    try {
        loader.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv");
    } catch (const Kiln::CsvDataError&) {
        // A refused row is the documented answer; the rows before it stay loaded.
    }
    for (const int id : {INT_MIN, -1, 0, 1, 2, 7, 1000, INT_MAX}) {
        (void)loader.Get(id);
    }
    return 0;
}
