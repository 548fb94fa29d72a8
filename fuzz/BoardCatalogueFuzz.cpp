// Feeds arbitrary text to the board catalogue's reader, then asks it what the board select
// asks: every number, by name, and which boards are open.

#include <cstddef>
#include <cstdint>
#include <string>

#include "QuietRuntime.h"
#include "game/board/BoardCatalogue.h"
#include "game/board/TilePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseQuietRuntime();
    std::string error;
    const auto catalogue = Project::BoardCatalogue::Parse(
        std::string(reinterpret_cast<const char*>(data), size), error);
    if (!catalogue) {
        return 0;
    }
    const auto wonEvenOnes = [](const Project::BoardEntry& entry) { return entry.number % 2 == 0; };
    for (int number = -1; number <= static_cast<int>(catalogue->Entries().size()) + 1; ++number) {
        (void)catalogue->Find(number);
        (void)catalogue->IsOpen(number, wonEvenOnes);
    }
    for (const Project::BoardEntry& entry : catalogue->Entries()) {
        (void)catalogue->FindPattern(entry.pattern->Name());
    }
    return 0;
}
