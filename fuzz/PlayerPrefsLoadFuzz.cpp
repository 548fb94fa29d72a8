// Feeds arbitrary bytes to the key/value store as its save file and loads it, as the game's first
// use of the store would. Runs without an engine: the store keeps its file in a folder of its own.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/PlayerPrefs.h"

namespace {

// One folder for the whole run, removed at exit.
class FuzzFolder {
public:
    FuzzFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glassfall-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _path = pattern;
    }
    ~FuzzFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

const FuzzFolder& Folder() {
    static const FuzzFolder folder;
    return folder;
}

// The getters parse whatever text was loaded; failing to parse is their documented answer.
template <class Get>
void Try(Get&& get) {
    try {
        get();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = Folder().Path();
    {
        std::ofstream file(folder / std::string(PlayerPrefs::FileName),
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PlayerPrefs::ResetForTests();
    PlayerPrefs::UseDataFolder(folder.string());
    for (const char* key : {"isSoundOn", "isVibrationOn", "stageId", "volume", "name", "uuid"}) {
        Try([key] { PlayerPrefs::GetInt(key, -1); });
        Try([key] { PlayerPrefs::GetFloat(key, -1.0f); });
        Try([key] { PlayerPrefs::GetString(key); });
    }
    PlayerPrefs::ResetForTests();
    return 0;
}
