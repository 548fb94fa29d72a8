#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "main/RunLoop.h"

using namespace Glassfall;

namespace {

constexpr const char* PARTING_SCENE = "Parting";
constexpr const char* PARTING_WORDS = "the parting component goes";

// Says something as it goes, as the path finder does when a run ends with work still queued.
class PartingWords final : public Engine::Component {
protected:
    void OnDestroy() override { Engine::LogWarning("{}", PARTING_WORDS); }
};

void RegisterPartingScene(Engine::Runtime& runtime) {
    runtime.GetScenes().RegisterBuilder(PARTING_SCENE, [](Engine::Runtime& rt, Engine::Scene&) {
        rt.CreateObject(PARTING_SCENE)->AddComponent<PartingWords>();
    });
}

// Keeps the lines in memory, and stays after the loop is gone, so that a line written through a
// listener left behind would be seen rather than written into freed memory.
class KeptLines final : public TraceOut {
public:
    void WriteLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

bool SaysPartingWords(const std::string& line) {
    const auto event = nlohmann::ordered_json::parse(line, nullptr, false);
    return event.is_object() && event.value("event", "") == "log" &&
           event.value("level", "") == "warning" && event.value("text", "") == PARTING_WORDS;
}

// The runners make the runtime first and the loop after it, so the loop goes first: what the
// scenes say as they go is traced before the loop stops listening, and nothing is traced later.
TEST(RunLoopTeardownTest, WhatTheScenesSayAsTheyGoIsTracedBeforeTheLoopGoes) {
    const Testing::TempDir temp;
    Engine::HeadlessPlatform platform;
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = temp.Path() / "data";
    runtimeOptions.seed = 1;
    runtimeOptions.echoLogToStderr = false;
    auto runtime = std::make_unique<Engine::Runtime>(platform, runtimeOptions);

    RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.scene = PARTING_SCENE;
    static const RunLoopTools TOOLS{nullptr, nullptr, &RegisterPartingScene};
    RunLoopSettings settings;
    settings.frameLimit = 5;
    settings.tools = &TOOLS;
    KeptLines out;
    auto loop = std::make_unique<RunLoop>(options, nullptr, *runtime, ScriptHooks{}, out, settings);
    ASSERT_TRUE(loop->Start());
    while (loop->Frame(1.0 / 60.0)) {
    }
    ASSERT_EQ(loop->Status(), 0);
    for (const std::string& line : out.lines) {
        ASSERT_FALSE(SaysPartingWords(line)) << "said before the run ended: " << line;
    }

    loop.reset();
    ASSERT_FALSE(out.lines.empty());
    EXPECT_TRUE(SaysPartingWords(out.lines.back()))
        << "the last line once the loop is gone: " << out.lines.back();
    const std::size_t linesWithTheLoop = out.lines.size();
    // The runtime goes last; nothing it says now reaches the loop that is gone.
    Engine::LogWarning("said after the loop went");
    runtime.reset();
    EXPECT_EQ(out.lines.size(), linesWithTheLoop);
}

}  // namespace
