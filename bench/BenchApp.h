#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "BenchRuntime.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/app/SceneNames.h"
#include "game/authoring/AppAuthoring.h"
#include "game/match/IngameScene.h"

namespace Bench {

// The app on the headless platform as it ships (no trace listener, so emitting costs nothing),
// started at "Boot" with a data folder of its own that goes with it.
class HeadlessApp {
public:
    HeadlessApp(const std::filesystem::path& assets, const std::string& name)
        : _data(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        Engine::RuntimeOptions options = QuietOptions(_data);
        options.assetsPath = assets;
        _runtime = std::make_unique<Engine::Runtime>(_platform, options);
        Project::RegisterAppAuthoring(*_runtime);
        _runtime->GetScenes().LoadAdditiveAsync(Project::BOOT_SCENE_NAME);
    }
    ~HeadlessApp() {
        _runtime.reset();
        std::error_code error;
        std::filesystem::remove_all(_data, error);
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::HeadlessPlatform& Platform() { return _platform; }

    // The match now loaded, if any.
    Project::IngameScene* IngameScene() const {
        Engine::Scene* scene = _runtime->GetScenes().FindLoaded(Project::INGAME_SCENE_NAME);
        Engine::SceneObject* root =
            scene != nullptr ? scene->FindRoot(Project::INGAME_SCENE_NAME) : nullptr;
        return root != nullptr ? root->GetComponent<Project::IngameScene>() : nullptr;
    }

private:
    std::filesystem::path _data;
    Engine::HeadlessPlatform _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace Bench
