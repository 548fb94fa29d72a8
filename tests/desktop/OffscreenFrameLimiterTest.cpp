/*
 * Renders a heavy scene offscreen for 60 frames and measures how far the drawing lags behind the
 * presenting. After each step a GL fence goes into the command stream, and the fence from two
 * frames earlier is polled without waiting. Fences not yet passed are counted, and the count must
 * end at zero. The platform comes first, since the runtime is built on it and the GL entry points
 * are looked up through it.
 */
#include <SDL.h>

#include <GLES3/gl3.h>

#include <deque>

#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/DriverLeakGuard.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

// Offscreen frames never run far ahead of the software rasteriser: once the frame after next has
// been presented, a frame is drawn. Without that limit llvmpipe's queue grew every frame of a
// heavy scene until one frame had to wait for all of it.
TEST(OffscreenFrameLimiterTest, AFrameIsDrawnOnceTheFrameAfterItIsPresented) {
    Testing::TempDir temp;
    Desktop::SdlPlatformOptions options;
    options.size = {720, 1280};
    options.offscreen = true;
    // With vsync off, waiting for a display can't slow the loop down and hide a growing queue.
    options.vsync = false;
    options.audio = false;
    std::string error;
    std::unique_ptr<Desktop::SdlPlatform> platform = Desktop::SdlPlatform::Create(options, error);
    ASSERT_NE(platform, nullptr) << error;
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataPath = temp.Path() / "data";
    runtimeOptions.assetsPath = Testing::BuiltAssets();
    runtimeOptions.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
    auto runtime = std::make_unique<Engine::Runtime>(*platform, runtimeOptions);
    runtime->GetScenes().CreateScene("Main");

    // The match's heavy part: water over the whole screen under a board of glass.
    Engine::SceneObject* camera = runtime->CreateObject("Camera");
    camera->GetTransform().SetLocalPosition({0.0f, 14.0f, -16.0f});
    camera->GetTransform().LookAt({0.0f, 0.0f, 2.0f});
    camera->AddComponent<Engine::Camera>()->isMain = true;
    runtime->CreateObject("Light")->AddComponent<Engine::DirectionalLight>();
    Engine::SceneObject* water = runtime->CreateObject("Water");
    water->GetTransform().SetLocalPosition({0.0f, -0.4f, 0.0f});
    water->AddComponent<Engine::MeshRenderer>(
        Engine::MeshFactory::Plane(60.0f, 60.0f, 32),
        std::make_shared<Engine::Material>("Water", glm::vec4(0.05f, 0.18f, 0.42f, 0.9f),
                                           Engine::ShadingKind::Water));
    auto tile = Engine::MeshFactory::HexPrism(0.5f, 0.2f);
    auto glass = std::make_shared<Engine::Material>("Glass", glm::vec4(0.7f, 0.95f, 1.0f, 0.45f),
                                                    Engine::ShadingKind::Translucent);
    // 400 translucent tiles, centred on the origin: x runs from -8.55 to 8.55 and z from -7.41 to
    // 7.41. They share one mesh and one material, so the load comes from the blended pixels more
    // than from the number of objects.
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column) {
            Engine::SceneObject* object = runtime->CreateObject("Tile");
            object->GetTransform().SetLocalPosition({(static_cast<float>(column) - 9.5f) * 0.9f,
                                                     0.3f,
                                                     (static_cast<float>(row) - 9.5f) * 0.78f});
            object->AddComponent<Engine::MeshRenderer>(tile, glass);
        }
    }

    // Looked up at run time, which needs the GL context that the platform has made.
    auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    auto clientWaitSync =
        reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    ASSERT_TRUE(fenceSync != nullptr && clientWaitSync != nullptr && deleteSync != nullptr);
    // A fence after each frame; the one from two frames back must have passed.
    std::deque<GLsync> fences;
    int behind = 0;
    for (int frame = 0; frame < 60; ++frame) {
        runtime->Step(1.0 / 60.0);
        // Made after the step, so its scope spans the test's own fence calls and not the frame
        // itself.
        const Desktop::DriverLeakGuard guard;
        // The fence passes once all commands issued before it have completed, which includes this
        // frame's drawing.
        fences.push_back(fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        // Three fences are held first after frame 2, when the front one belongs to frame 0. From
        // then on one is checked and removed per frame, 58 checks in all.
        if (fences.size() == 3) {
            // A timeout of 0 makes this a poll. Waiting here would let the rasteriser catch up and
            // hide the very lag being measured.
            const GLenum state = clientWaitSync(fences.front(), 0, 0);
            if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) {
                ++behind;
            }
            deleteSync(fences.front());
            fences.pop_front();
        }
    }
    // The fences of the last two frames are still held here and are released unchecked.
    for (GLsync fence : fences) {
        deleteSync(fence);
    }
    EXPECT_EQ(behind, 0) << "frames still undrawn two presents later";
    // The runtime was built on the platform, so it goes first, while the platform and its GL
    // context still exist.
    runtime.reset();
}
