// Writes a save file with the given integer entries, as the game would: for soak runs and bug
// reports that need a player at a given stage.
//
//   glassfall_savetool DIR KEY=VALUE [KEY=VALUE ...]

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "persistence/PlayerPrefs.h"

namespace {

bool ParseEntry(const std::string& text, std::string& key, std::int32_t& value) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    key = text.substr(0, equals);
    const char* first = text.data() + equals + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: glassfall_savetool DIR KEY=VALUE [KEY=VALUE ...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "glassfall_savetool: cannot make '%s': %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    PlayerPrefs::UseDataFolder(folder.string());
    for (int i = 2; i < argc; ++i) {
        std::string key;
        std::int32_t value = 0;
        if (!ParseEntry(argv[i], key, value)) {
            std::fprintf(stderr, "glassfall_savetool: '%s' is not KEY=INTEGER\n", argv[i]);
            return 2;
        }
        PlayerPrefs::SetInt(key, value);
    }
    // False when the file did not reach the disk, also when a running game holds the folder (the
    // store says so): the tool never writes a save from under it.
    return PlayerPrefs::Save() ? 0 : 1;
}
