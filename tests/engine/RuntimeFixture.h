#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace Testing {

// A fresh folder under the system's temporary folder, removed again at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A headless runtime with one empty active scene, stepped at 60 frames a second.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest();
    ~RuntimeTest() override;
    // The runtime goes before the test's locals and members do, so OnDestroy calls can still
    // reach them.
    void TearDown() override { _runtime.reset(); }

    Engine::Runtime& Rt() { return *_runtime; }
    Engine::Scene& MainScene() { return *_scene; }
    Engine::SceneObject* Make(const char* name, Engine::SceneObject* parent = nullptr) {
        return _runtime->CreateObject(name, parent);
    }
    void Step(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            _runtime->Step(dt);
        }
    }

    TempDir _temp;
    Engine::HeadlessPlatform _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
    Engine::Scene* _scene = nullptr;
};

}  // namespace Testing
