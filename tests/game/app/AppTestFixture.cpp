/*
 * Builds a runtime with the app's scenes registered, collects its trace events in one list, and
 * lets tests step frames until something happens or read the list back as short lines. Each new
 * runtime goes through Prepare, which sets the assets root and attaches the listener that fills
 * the list. A change of assets must therefore come after a restart and before the scene that reads
 * them is opened.
 */
#include "game/app/AppTestFixture.h"

#include <cstdlib>
#include <fstream>

#include "game/app/SoundManager.h"
#include "main/AppScenes.h"
#include "persistence/PlayerPrefs.h"

namespace Testing {

namespace {
// Joins the event's name with those listed fields that hold text, in the order of this list and
// not of the event. A "scene" event with op "load" and name "Boot" becomes "scene load Boot".
// Numbers and other types are left out.
std::string Summary(const nlohmann::ordered_json& event) {
    std::string text = event["event"].get<std::string>();
    for (const char* field : {"op", "direction", "phase", "name", "sdk", "call"}) {
        if (event.contains(field) && event[field].is_string()) {
            text += ' ';
            text += event[field].get_ref<const std::string&>();
        }
    }
    return text;
}
}  // namespace

std::filesystem::path BuiltAssets() {
    return std::filesystem::path(GLASSFALL_BINARY).parent_path() / "assets";
}

AppTest::AppTest() {
    // Process-wide stores start as fresh as a new process, whatever ran before.
    PlayerPrefs::ResetForTests();
    Project::SoundManager::DestroyInstance();
    Prepare();
}

void AppTest::RestartRuntime() {
    // The old runtime is destroyed before the new one is built, so the two never exist together.
    // Pointers into the old one are invalid from here on.
    _runtime.reset();
    Engine::RuntimeOptions options;
    // The same folder as before the restart, so files saved by the earlier run are still there.
    options.dataPath = _temp.Path() / "data";
    options.assetsPath = BuiltAssets();
    options.seed = 1234;
    options.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
    _runtime = std::make_unique<Engine::Runtime>(_platform, options);
    _scene = &_runtime->GetScenes().CreateScene("Main");
    // Cleared before the new listener is attached, so the list holds events of the new run only.
    events.clear();
    Prepare();
}

void AppTest::Prepare() {
    Rt().GetResources().SetAssetsRoot(BuiltAssets());
    Rt().GetTrace().AddListener(
        [this](const nlohmann::ordered_json& event) { events.push_back(event); });
    Glassfall::RegisterAppScenes(Rt());
}

AppTest::~AppTest() {
    // The listener writes into this object's event list, so the runtime must go while that list
    // still exists.
    _runtime.reset();
    PlayerPrefs::ResetForTests();
}

void AppTest::UsePrivateStageTable(const std::string& text) {
    const std::filesystem::path folder = _temp.Path() / "assets" / "Common/Data/StageData";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the root changes. Binary mode keeps the line ends as given.
    std::ofstream(folder / "StageData.csv", std::ios::binary) << text;
    Rt().GetResources().SetAssetsRoot(_temp.Path() / "assets");
}

void AppTest::UseNoAssets() {
    std::filesystem::create_directories(_temp.Path() / "no-assets");
    Rt().GetResources().SetAssetsRoot(_temp.Path() / "no-assets");
}

void AppTest::Open(const std::string& scene) {
    Rt().GetScenes().LoadAdditiveAsync(scene);
    Step();
}

bool AppTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // Tests before each step, so a condition that already holds costs no frame. The last call
    // covers the final step.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Step();
    }
    return done();
}

bool AppTest::StepUntilEvent(const std::string& event, const std::string& field,
                             const std::string& value, int maxFrames) {
    // Events recorded before the call are ignored. The position is kept between frames, so each
    // new event is examined once.
    const std::size_t seen = events.size();
    std::size_t checked = seen;
    return StepUntil(
        [&] {
            for (; checked < events.size(); ++checked) {
                const auto& e = events[checked];
                if (e["event"] == event &&
                    (field.empty() || (e.contains(field) && e[field] == value))) {
                    return true;
                }
            }
            return false;
        },
        maxFrames);
}

std::vector<std::string> AppTest::Journal() const {
    std::vector<std::string> out;
    for (const auto& event : events) {
        // JournalFrames must skip the same events, or the two lists would no longer match by
        // index.
        if (event["event"] != "log") {
            out.push_back(Summary(event));
        }
    }
    return out;
}

std::vector<long long> AppTest::JournalFrames() const {
    std::vector<long long> out;
    for (const auto& event : events) {
        if (event["event"] != "log") {
            out.push_back(event["frame"].get<long long>());
        }
    }
    return out;
}

int AppTest::CountEvents(const std::string& summary) const {
    int count = 0;
    // Compares whole lines, so "fade show" does not count "fade show start".
    for (const std::string& line : Journal()) {
        count += line == summary ? 1 : 0;
    }
    return count;
}

}  // namespace Testing
