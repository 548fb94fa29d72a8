#pragma once

#include <filesystem>
#include <string>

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
    // Why the data folder could not be made ("Cannot create the data folder ..."); empty when it
    // is there. The runtime logs it once it runs, and a run's trace repeats it.
    const std::string& DataFolderProblem() const { return _dataFolderProblem; }

    // Ends the run after the current frame; a non-zero code reports a failure (an authoring error
    // found at start-up, say) to whoever runs the program.
    void Quit(int exitCode = 0) {
        _quitRequested = true;
        if (_exitCode == 0) {
            _exitCode = exitCode;
        }
    }
    bool IsQuitRequested() const { return _quitRequested; }
    int ExitCode() const { return _exitCode; }
    // Paused by the platform (in the background), held paused by the game (a pause menu), or
    // both. No game frame runs while paused.
    bool IsPaused() const { return _paused; }
    bool IsPausedByPlatform() const { return _pausedByPlatform; }
    bool IsPauseHeld() const { return _pauseHeld; }

private:
    friend class Runtime;
    std::filesystem::path _dataPath;
    std::string _dataFolderProblem;
    bool _quitRequested = false;
    int _exitCode = 0;
    bool _paused = false;
    bool _pausedByPlatform = false;
    bool _pauseHeld = false;
};

}  // namespace Engine
