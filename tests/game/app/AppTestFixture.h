#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/RuntimeFixture.h"

namespace Testing {

// A headless runtime with the app's scenes and templates registered and its trace recorded. The
// assets are those the build copies beside the program, unless a test writes its own stage table.
class AppTest : public RuntimeTest {
protected:
    AppTest();
    ~AppTest() override;

    // Ends the runtime and starts a fresh one with the app registered, as a new process would.
    void RestartRuntime();
    // Writes `text` as the stage table of a private assets folder and reads assets from there.
    void UsePrivateStageTable(const std::string& text);
    // Reads assets from an empty private folder.
    void UseNoAssets();
    // Opens `scene` as the app's first scene and runs the frame that builds it.
    void Open(const std::string& scene = "Boot");
    // Steps until `done` holds, at most `maxFrames` frames; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    // Steps until an event of that name (and, when given, with `field` equal to `value`) arrives.
    bool StepUntilEvent(const std::string& event, const std::string& field = "",
                        const std::string& value = "", int maxFrames = 600);

    // "scene load Boot", "fade show start", "bootstrap", ... in trace order; `frames` in step.
    std::vector<std::string> Journal() const;
    std::vector<long long> JournalFrames() const;
    int CountEvents(const std::string& summary) const;

    std::vector<nlohmann::ordered_json> events;

private:
    void Prepare();
};

// Where the build puts the assets beside the program.
std::filesystem::path BuiltAssets();

}  // namespace Testing
