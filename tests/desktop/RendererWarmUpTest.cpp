/*
 * Checks that the renderer's warm-up covers each draw state a varied scene needs, so that none is
 * first used while the game is being shown. The fixture opens an offscreen window, runs the engine
 * on it and builds a scene with different materials, particles and UI. The test steps frame by
 * frame, adds a sprite after the warm-up, then compares the states the renderer recorded as drawn,
 * warmed and cold. The records add up over frames, which is why states from different frames can
 * be expected together.
 */
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/gl/GlRenderDevice.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

using Desktop::GlDrawState;
using Pass = Desktop::GlDrawState::Pass;

namespace Desktop {

// For gtest's messages.
void PrintTo(const GlDrawState& state, std::ostream* out) {
    *out << state.Describe();
}

}  // namespace Desktop

namespace {

// Joins the descriptions into one line for failure messages; an empty set gives an empty string.
std::string Names(const std::set<GlDrawState>& states) {
    std::ostringstream out;
    for (const GlDrawState& state : states) {
        out << state.Describe() << "; ";
    }
    return out.str();
}

// A scene with one of everything the renderer draws differently: each shading kind solid and
// see-through, camera-facing sparks and solid shards, a sprite, plain UI and text.
class RendererWarmUpTest : public ::testing::Test {
protected:
    // The platform comes first because the runtime is built on a reference to it. If it can't be
    // created, the assertion ends SetUp, the test body is skipped and TearDown still runs with an
    // empty runtime.
    void SetUp() override {
        Desktop::SdlPlatformOptions options;
        options.size = {360, 640};
        options.offscreen = true;
        options.vsync = false;
        options.audio = false;
        std::string error;
        _platform = Desktop::SdlPlatform::Create(options, error);
        ASSERT_NE(_platform, nullptr) << error;
        Engine::RuntimeOptions runtimeOptions;
        // Saved data goes to a temporary folder, so a run neither reads nor changes a player's
        // files.
        runtimeOptions.dataPath = _temp.Path() / "data";
        runtimeOptions.assetsPath = Testing::BuiltAssets();
        runtimeOptions.seed = 7;
        // The log is echoed unless the variable is set; its value does not matter.
        runtimeOptions.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
        _runtime = std::make_unique<Engine::Runtime>(*_platform, runtimeOptions);
        _runtime->GetScenes().CreateScene("Main");
    }
    // The reverse order of SetUp: the runtime refers to the platform and has to go first.
    void TearDown() override {
        _runtime.reset();
        _platform.reset();
    }

    // Fills the scene and sets _canvas, so it has to run before AddPicture.
    void BuildScene() {
        Engine::SceneObject* cameraObject = _runtime->CreateObject("Camera");
        cameraObject->GetTransform().SetLocalPosition({0.0f, 6.0f, -8.0f});
        cameraObject->GetTransform().LookAt({0.0f, 0.0f, 0.0f});
        cameraObject->AddComponent<Engine::Camera>()->isMain = true;
        _runtime->CreateObject("Light")->AddComponent<Engine::DirectionalLight>();

        using Kind = Engine::ShadingKind;
        struct Look {
            Kind kind;
            float alpha;
        };
        // These six looks give the six mesh states expected in the test: two opaque, for unlit and
        // lit at alpha 1, and four see-through. An alpha below 1 moves the same shading kind to
        // the translucent pass.
        const Look looks[] = {{Kind::Unlit, 1.0f}, {Kind::Lit, 1.0f},         {Kind::Unlit, 0.5f},
                              {Kind::Lit, 0.5f},   {Kind::Translucent, 0.5f}, {Kind::Water, 0.9f}};
        // The boxes stand at x = -2.5, -1.5 and so on up to 2.5. They are 0.8 wide, so gaps of 0.2
        // keep them apart in front of the camera.
        float x = -2.5f;
        for (const Look& look : looks) {
            Engine::SceneObject* object = _runtime->CreateObject("Thing");
            object->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
            object->AddComponent<Engine::MeshRenderer>(
                Engine::MeshFactory::Box(glm::vec3(0.8f)),
                std::make_shared<Engine::Material>("Look", glm::vec4(0.8f, 0.5f, 0.3f, look.alpha),
                                                   look.kind));
            x += 1.0f;
        }
        // Without a mesh the particles are drawn as quads, which is a pass of its own.
        auto* sparks = _runtime->CreateObject("Sparks")->AddComponent<Engine::ParticleSystem>();
        sparks->SetSeed(3);
        sparks->Emit(20);
        auto* shards = _runtime->CreateObject("Shards")->AddComponent<Engine::ParticleSystem>();
        // With a mesh the particles are drawn as see-through lit meshes. They share that state
        // with one of the boxes and add no entry to the expected set.
        shards->mesh = Engine::MeshFactory::Box(glm::vec3(0.1f));
        shards->SetSeed(4);
        shards->Emit(20);

        _canvas = _runtime->CreateObject("Canvas");
        // The same size as the window in SetUp.
        _canvas->AddComponent<Engine::Canvas>()->referenceResolution = {360.0f, 640.0f};
        Engine::SceneObject* plain = _runtime->CreateObject("Plain", _canvas);
        plain->AddComponent<Engine::UiRect>()->sizeDelta = {40.0f, 40.0f};
        // An image without a sprite is drawn with the white texture.
        plain->AddComponent<Engine::UiImage>()->color = {0.1f, 0.8f, 0.2f, 1.0f};
        Engine::SceneObject* title = _runtime->CreateObject("Title", _canvas);
        title->AddComponent<Engine::UiRect>()->sizeDelta = {300.0f, 60.0f};
        title->AddComponent<Engine::UiText>()->text = "GLASS";
    }

    // Plain quads and text join a sprite's batch, so the white texture shows only in frames
    // without one.
    void AddPicture() {
        // A button picture the size of the game's own: 192 is no power of two, 64 is.
        auto pixels = std::make_shared<Engine::PixelImage>();
        pixels->width = 192;
        pixels->height = 64;
        // Four bytes per pixel, 49152 in all, each set to 200: an even light grey that is slightly
        // see-through.
        pixels->pixels.assign(192 * 64 * 4, 200);
        Engine::SceneObject* picture = _runtime->CreateObject("Picture", _canvas);
        picture->AddComponent<Engine::UiRect>()->sizeDelta = {96.0f, 32.0f};
        picture->AddComponent<Engine::UiImage>()->sprite =
            std::make_shared<Engine::Sprite>("Button", pixels);
    }

    const Desktop::GlRenderDevice& Renderer() { return _platform->Renderer(); }

    // Declared first and so destroyed last, after the runtime and the platform that may still use
    // files in it.
    Testing::TempDir _temp;
    std::unique_ptr<Desktop::SdlPlatform> _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
    // Not owned here; it points to an object of the runtime and must not be used after the runtime
    // is reset.
    Engine::SceneObject* _canvas = nullptr;
};

}  // namespace

TEST_F(RendererWarmUpTest, EveryStateTheSceneDrawsWasDrawnInTheWarmUpOnTheSecondFrame) {
    BuildScene();
    _runtime->Step(1.0 / 60.0);
    // The warm-up must not hold up the first picture, so it may be finished only after the second
    // step.
    EXPECT_FALSE(Renderer().WarmedUp()) << "the first frame is shown without waiting for it";
    _runtime->Step(1.0 / 60.0);
    ASSERT_TRUE(Renderer().WarmedUp());
    // Added only now, so the first two frames record the white texture and the third records the
    // sprite's.
    AddPicture();
    _runtime->Step(1.0 / 60.0);

    // What the scene above draws, as the renderer must tell it apart.
    const std::set<GlDrawState> expected = {
        {Pass::OpaqueMesh, 0, GlDrawState::TEXTURE_NONE},
        {Pass::OpaqueMesh, 1, GlDrawState::TEXTURE_NONE},
        {Pass::TranslucentMesh, 0, GlDrawState::TEXTURE_NONE},
        {Pass::TranslucentMesh, 1, GlDrawState::TEXTURE_NONE},  // see-through lit, and shards
        {Pass::TranslucentMesh, 2, GlDrawState::TEXTURE_NONE},
        {Pass::TranslucentMesh, 3, GlDrawState::TEXTURE_NONE},
        {Pass::ParticleQuads, 0, GlDrawState::TEXTURE_NONE},
        {Pass::Ui, 0, GlDrawState::TEXTURE_WHITE},
        {Pass::Ui, 0, GlDrawState::TEXTURE_SPRITE + 1},  // width off a power of two
    };
    // The sets must be equal: a missing state means the scene no longer reaches it, an extra one
    // means the renderer draws something this list does not know.
    EXPECT_EQ(Renderer().DrawnStates(), expected) << "drawn: " << Names(Renderer().DrawnStates());
    // Checks state by state that the warm-up had it, so a failure names the one it left out.
    for (const GlDrawState& state : Renderer().DrawnStates()) {
        EXPECT_TRUE(Renderer().WarmedStates().contains(state))
            << state.Describe() << " was drawn cold";
    }
    // The renderer's own list of cold draws has to agree with the comparison above.
    EXPECT_TRUE(Renderer().ColdStates().empty()) << Names(Renderer().ColdStates());
}
