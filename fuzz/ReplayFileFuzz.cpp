// Feeds arbitrary bytes to the replay file reader, as `--replay FILE` reads a file before anything
// runs. A record that parses is written out again and must read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto record = Glassfall::ReplayRecord::Parse(text, error);
    if (!record) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    const std::string again = record->Serialize();
    const auto reread = Glassfall::ReplayRecord::Parse(again, error);
    if (!reread || reread->Serialize() != again) {
        std::abort();
    }
    return 0;
}
