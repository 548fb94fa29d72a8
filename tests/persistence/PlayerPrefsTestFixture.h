#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "persistence/FileManager.h"
#include "persistence/PlayerPrefs.h"

namespace PersistenceTest {

// Key and value texts of a save file, in file order.
using Entries = std::vector<std::pair<std::string, std::string>>;

// A runtime with a fresh store; Restart() stands for a new process on the same data folder.
class PlayerPrefsTest : public Testing::RuntimeTest {
protected:
    PlayerPrefsTest() { PlayerPrefs::ResetForTests(); }
    ~PlayerPrefsTest() override { PlayerPrefs::ResetForTests(); }

    std::filesystem::path DataDir() { return Rt().GetApplication().PersistentDataPath(); }
    std::filesystem::path SaveFile() { return DataDir() / "BaseSystemPlayerPrefs.dat"; }

    void Restart() {
        const std::filesystem::path dataPath = DataDir();
        _runtime.reset();
        PlayerPrefs::ResetForTests();
        NewRuntime(dataPath);
    }

    // A runtime like the fixture's on `dataPath`; the store is left as it is.
    void NewRuntime(const std::filesystem::path& dataPath) {
        ::Engine::RuntimeOptions options;
        options.dataPath = dataPath;
        options.assetsPath = _temp.Path() / "assets";
        options.seed = 1234;
        options.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
        _runtime = std::make_unique<::Engine::Runtime>(_platform, options);
        _scene = &_runtime->GetScenes().CreateScene("Main");
    }

    // The save file read record by record, as an independent reader would; fails the test when
    // anything is left over.
    Entries ReadSaveFile(const std::filesystem::path& path) {
        using Quill::Tarn::Engine::FileManager;
        Entries entries;
        FileManager file;
        EXPECT_TRUE(file.Open(path.string(), FileManager::Mode::Read, true));
        const int count = file.ReadInt();
        for (int i = 0; i < count; ++i) {
            std::string key = file.ReadString();
            entries.emplace_back(std::move(key), file.ReadString());
        }
        EXPECT_THROW(file.ReadByte(), std::runtime_error) << "bytes after the last entry";
        return entries;
    }
    Entries ReadSaveFile() { return ReadSaveFile(SaveFile()); }
};

}  // namespace PersistenceTest
