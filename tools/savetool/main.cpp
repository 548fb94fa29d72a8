// Writes a save file with the given entries, as the game would: for soak runs and bug reports
// that need a player at a given stage (or with given bests). A value that is an integer is stored
// as one; any other is stored as text ("best.Pattern_17x17_Easy4=5,2000").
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

// Splits KEY=VALUE; false without a key. `isInteger` tells whether the value reads as one.
bool ParseEntry(const std::string& text, std::string& key, std::string& valueText,
                std::int32_t& value, bool& isInteger) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    key = text.substr(0, equals);
    valueText = text.substr(equals + 1);
    const char* first = valueText.data();
    const char* last = valueText.data() + valueText.size();
    const auto [end, error] = std::from_chars(first, last, value);
    isInteger = error == std::errc() && end == last && first != last;
    return true;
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
        std::string text;
        std::int32_t value = 0;
        bool isInteger = false;
        if (!ParseEntry(argv[i], key, text, value, isInteger)) {
            std::fprintf(stderr, "glassfall_savetool: '%s' is not KEY=VALUE\n", argv[i]);
            return 2;
        }
        if (isInteger) {
            PlayerPrefs::SetInt(key, value);
        } else {
            PlayerPrefs::SetString(key, text);
        }
    }
    // False when the file did not reach the disk, also when a running game holds the folder (the
    // store says so): the tool never writes a save from under it.
    return PlayerPrefs::Save() ? 0 : 1;
}
