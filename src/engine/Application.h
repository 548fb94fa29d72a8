#pragma once

#include <filesystem>

namespace Engine {

// Facts about the running app: where it may keep files, whether it is paused, whether it was
// asked to quit.
class Application {
public:
    explicit Application(std::filesystem::path persistentDataPath);

    // The app's private data folder; created on first use.
    const std::filesystem::path& PersistentDataPath() const { return _dataPath; }
    // $XDG_DATA_HOME/glassfall, else ~/.local/share/glassfall, else ./glassfall-data.
    static std::filesystem::path DefaultDataPath();

    void Quit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }
    bool IsPaused() const { return _paused; }

private:
    friend class Runtime;
    std::filesystem::path _dataPath;
    bool _quitRequested = false;
    bool _paused = false;
};

}  // namespace Engine
