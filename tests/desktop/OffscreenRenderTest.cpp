/*
 * Draws small scenes with the real renderer offscreen at 360 by 640 and judges them by the
 * captured pixels and the renderer's own frame statistics. Each test fills a fresh runtime with a
 * few objects, calls Frame once per setup to step and capture, and then samples places whose
 * colour follows from the layout. Start can be called again within a test to rebuild platform and
 * runtime for another GL flavour or assets folder, which drops the objects made before. The checks
 * cover batching, the order of world, canvases and labels, the fallback between font faces, and a
 * scene drawn smaller than the screen.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/gl/GlRenderDevice.h"
#include "desktop/image/PngFile.h"
#include "desktop/sdl/SdlPlatform.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/text/GlyphAtlasReader.h"
#include "engine/text/GlyphAtlasWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace {

// Not pure black, so a pixel that nothing covered can be told from the black veil of the UI test.
constexpr glm::vec4 CLEAR{0.05f, 0.05f, 0.10f, 1.0f};

// An immediate-mode label low on the screen, where the fader's strip is.
class LabelProbe final : public Engine::Component {
protected:
    // The label's rect covers columns 20 to 339 and rows 560 to 619. The tests look for its white
    // ink along row 580, so moving it means moving those scans too.
    void OnGUI() override {
        Engine::GuiStyle style;
        style.fontSize = 40.0f;
        style.color = {1.0f, 1.0f, 1.0f, 1.0f};
        GetRuntime().GetGui().Label({20.0f, 560.0f, 320.0f, 60.0f}, "HHHHHHHH", style);
    }
};

// A real GLES 3 renderer on SDL's offscreen driver, one frame at a time.
class OffscreenRenderTest : public ::testing::Test {
protected:
    // Each test begins on OpenGL ES; those that need something else call Start again.
    void SetUp() override { Start(false); }
    void Start(bool desktopGl, const std::filesystem::path& assets = Testing::BuiltAssets()) {
        // The old runtime refers to the old platform, so it is released first, and both are gone
        // before a new platform is created.
        _runtime.reset();
        _platform.reset();
        Desktop::SdlPlatformOptions options;
        options.desktopGl = desktopGl;
        options.size = {360, 640};
        options.offscreen = true;
        options.vsync = false;
        options.audio = false;
        std::string error;
        _platform = Desktop::SdlPlatform::Create(options, error);
        // This assert only leaves Start, not the test that called it, which is why callers that
        // restart in a loop check the platform again.
        ASSERT_NE(_platform, nullptr) << error;
        Engine::RuntimeOptions runtimeOptions;
        runtimeOptions.dataPath = _temp.Path() / "data";
        runtimeOptions.assetsPath = assets;
        runtimeOptions.seed = 7;
        // Setting the variable to any value, even an empty one, silences the echo.
        runtimeOptions.echoLogToStderr = std::getenv("GLASSFALL_QUIET_LOG") == nullptr;
        _runtime = std::make_unique<Engine::Runtime>(*_platform, runtimeOptions);
        // No app scenes are registered here; the tests put their own objects into this bare scene.
        _runtime->GetScenes().CreateScene("Main");
    }
    void TearDown() override {
        _runtime.reset();
        _platform.reset();
    }

    // Adds a directional light along with the camera, so lit materials have something to be lit
    // by. Call it once per scene, or there will be two main cameras and two lights.
    Engine::SceneObject* AddCamera(glm::vec3 position, glm::vec3 target) {
        Engine::SceneObject* object = _runtime->CreateObject("Camera");
        object->GetTransform().SetLocalPosition(position);
        object->GetTransform().LookAt(target);
        auto* camera = object->AddComponent<Engine::Camera>();
        camera->clearColor = CLEAR;
        camera->isMain = true;
        Engine::SceneObject* light = _runtime->CreateObject("Light");
        light->GetTransform().SetLocalRotation(Engine::Math::Euler(50.0f, -30.0f, 0.0f));
        light->AddComponent<Engine::DirectionalLight>();
        return object;
    }

    // Passing the same mesh and material pointers to several calls is what gives the renderer
    // draws it can merge.
    Engine::SceneObject* AddMesh(const char* name, std::shared_ptr<Engine::Mesh> mesh,
                                 std::shared_ptr<Engine::Material> material, glm::vec3 at) {
        Engine::SceneObject* object = _runtime->CreateObject(name);
        object->GetTransform().SetLocalPosition(at);
        object->AddComponent<Engine::MeshRenderer>(std::move(mesh), std::move(material));
        return object;
    }

    // GLASSFALL_TEST_SHOTS=DIR keeps each frame as a PNG there, to look at.
    Engine::PixelImage Frame() {
        // The step also draws the frame, so the capture right after it shows the state at the end
        // of this step. Objects have to be in place before the call.
        _runtime->Step(1.0 / 60.0);
        Engine::PixelImage image = _platform->Renderer().Capture(_platform->ScreenSize());
        if (const char* dir = std::getenv("GLASSFALL_TEST_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string error;
            // The file is named after the test alone, so a test that takes several frames leaves
            // the last of them.
            Desktop::PngFile::Write(
                std::filesystem::path(dir) / (std::string(info->name()) + ".png"), image, error);
        }
        return image;
    }
    // Describes the latest frame, so it is read after Frame.
    const Desktop::FrameStats& Stats() { return _platform->Renderer().LastFrame(); }
    // The body of the UI test, kept apart so that it can run once for each GL flavour.
    void DrawUiOverCrate();

    // Members are destroyed in reverse order: the runtime, then the platform, then the folder that
    // holds the runtime's data.
    Testing::TempDir _temp;
    std::unique_ptr<Desktop::SdlPlatform> _platform;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace

TEST_F(OffscreenRenderTest, ABoardOfFourHundredGlassTilesOverWaterTakesAFewDrawCalls) {
    AddCamera({0.0f, 14.0f, -16.0f}, {0.0f, 0.0f, 2.0f});
    auto tile = Engine::MeshFactory::HexPrism(0.5f, 0.2f);
    auto glass = std::make_shared<Engine::Material>("Glass", glm::vec4(0.7f, 0.95f, 1.0f, 0.45f),
                                                    Engine::ShadingKind::Translucent);
    glass->rimStrength = 0.8f;
    std::vector<Engine::SceneObject*> tiles;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column) {
            // Subtracting 9.5 centres the twenty columns on the origin: x runs from -8.55 to 8.55,
            // and z in the same way from -7.41 to 7.41.
            const float x = (static_cast<float>(column) - 9.5f) * 0.9f;
            const float z = (static_cast<float>(row) - 9.5f) * 0.78f;
            tiles.push_back(AddMesh("Tile", tile, glass, {x, 0.3f, z}));
        }
    }
    // A few tiles flash through their own material copy; they must not cost draws of their own.
    for (int i = 0; i < 400; i += 37) {
        // Touches eleven tiles, numbers 0, 37 and so on up to 370. Only the colour of the copy
        // changes, which is a per-instance value; a change to something like the rim would split
        // the batch.
        tiles[static_cast<std::size_t>(i)]
            ->GetComponent<Engine::MeshRenderer>()
            ->MaterialInstance()
            .color = {1.0f, 0.4f, 0.4f, 0.6f};
    }
    // Lies below the tiles and reaches well past the board, so it shows through the glass as well
    // as in the corners of the picture.
    AddMesh("Water", Engine::MeshFactory::Plane(60.0f, 60.0f, 32),
            std::make_shared<Engine::Material>("Water", glm::vec4(0.05f, 0.18f, 0.42f, 0.9f),
                                               Engine::ShadingKind::Water),
            {0.0f, -0.4f, 0.0f});
    auto solid = std::make_shared<Engine::Material>("Enemy", glm::vec4(0.9f, 0.3f, 0.2f, 1.0f));
    for (int i = 0; i < 6; ++i) {
        // Each capsule comes from its own factory call, so the limit on draw calls below leaves
        // room for enemies that do not share a batch.
        AddMesh("Enemy", Engine::MeshFactory::Capsule(0.2f, 0.8f), solid,
                {static_cast<float>(i) - 2.5f, 0.8f, 6.0f});
    }
    auto* sparks = _runtime->CreateObject("Sparks")->AddComponent<Engine::ParticleSystem>();
    // A fixed seed keeps the sparks the same from run to run.
    sparks->SetSeed(3);
    sparks->Emit(30);

    const Engine::PixelImage image = Frame();
    const Desktop::FrameStats& stats = Stats();
    // Counts the objects drawn, not the draws: 400 tiles, one water plane and six enemies. The
    // particles are counted apart.
    EXPECT_EQ(stats.meshInstances, 400 + 1 + 6);
    EXPECT_LT(stats.drawCalls, 20);
    // Puts the number into gtest's XML or JSON report, where its growth can be followed while it
    // is still under the limit.
    RecordProperty("drawCalls", stats.drawCalls);
    EXPECT_EQ(stats.particleSystems, 1);
    ASSERT_EQ(image.width, 360);
    // The middle of the board is glass over water: pale and bluish, brighter than open water.
    const glm::vec3 board = Testing::MeanAround(image, 180, 330, 6);
    // Ten pixels from the left and bottom edges of the 360 by 640 frame, outside the board.
    const glm::vec3 corner = Testing::MeanAround(image, 10, 630, 4);
    EXPECT_GT(board.b, 120.0f) << board.r << "," << board.g << "," << board.b;
    // Compares the sums of the three channels, so the glass must add at least 60 steps of
    // brightness in total over the bare water.
    EXPECT_GT(board.r + board.g + board.b, corner.r + corner.g + corner.b + 60.0f);
    // The water plane fills the bottom corners: blue, not the clear colour.
    EXPECT_GT(corner.b, corner.r + 20.0f);
    EXPECT_FALSE(Testing::Near(corner, glm::vec3(CLEAR), 6.0f));
}

TEST_F(OffscreenRenderTest, TheUiAndLabelsDrawOverTheWorldInOrder) {
    for (const bool desktopGl : {false, true}) {
        // Both rounds run the same checks, so a failure needs this to tell which GL flavour it
        // came from.
        SCOPED_TRACE(desktopGl ? "desktop GL 3.3 core" : "OpenGL ES 3.0");
        // Rebuilds the runtime, so the second round does not inherit the objects of the first.
        Start(desktopGl);
        ASSERT_NE(_platform, nullptr);
        // Makes sure the platform gave the kind of context that was asked for; otherwise both
        // rounds could pass on the same one.
        EXPECT_EQ(_platform->IsEs(), !desktopGl);
        DrawUiOverCrate();
    }
}

void OffscreenRenderTest::DrawUiOverCrate() {
    AddCamera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    AddMesh("Crate", Engine::MeshFactory::Box(glm::vec3(2.0f)),
            std::make_shared<Engine::Material>("Crate", glm::vec4(0.8f, 0.6f, 0.3f, 1.0f)),
            {0.0f, 0.0f, 0.0f});
    Engine::SceneObject* faderObject = _runtime->CreateObject("Fader");
    auto* faderCanvas = faderObject->AddComponent<Engine::Canvas>();
    // Equal to the screen size, so one canvas unit is one pixel and the sizes below can be read as
    // pixel positions.
    faderCanvas->referenceResolution = {360.0f, 640.0f};
    faderCanvas->sortingOrder = 100;
    Engine::SceneObject* veil = _runtime->CreateObject("Veil", faderObject);
    auto* veilRect = veil->AddComponent<Engine::UiRect>();
    // Anchor and pivot at y 1 are the bottom edge, as y grows downwards here. The veil covers rows
    // 540 to 639, right behind the label.
    veilRect->SetAnchor({0.5f, 1.0f});
    veilRect->pivot = {0.5f, 1.0f};
    veilRect->sizeDelta = {360.0f, 100.0f};
    veil->AddComponent<Engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 1.0f};
    // Half faded over the panel: the fader comes first in the scene, yet draws over it.
    Engine::SceneObject* dim = _runtime->CreateObject("Dim", faderObject);
    // Without an anchor of its own it sits in the middle of the screen, on columns 170 to 189 and
    // rows 310 to 329, inside the larger panel.
    dim->AddComponent<Engine::UiRect>()->sizeDelta = {20.0f, 20.0f};
    dim->AddComponent<Engine::UiImage>()->color = {0.0f, 0.0f, 0.0f, 0.5f};
    Engine::SceneObject* canvasObject = _runtime->CreateObject("Canvas");
    canvasObject->AddComponent<Engine::Canvas>()->referenceResolution = {360.0f, 640.0f};
    // A green panel over the crate's middle and a title at the top.
    Engine::SceneObject* panel = _runtime->CreateObject("Panel", canvasObject);
    auto* panelRect = panel->AddComponent<Engine::UiRect>();
    panelRect->anchoredPosition = {0.0f, 0.0f};
    panelRect->sizeDelta = {60.0f, 60.0f};
    panel->AddComponent<Engine::UiImage>()->color = {0.1f, 0.8f, 0.2f, 1.0f};
    Engine::SceneObject* title = _runtime->CreateObject("Title", canvasObject);
    auto* titleRect = title->AddComponent<Engine::UiRect>();
    // Hangs from the top edge and is 80 high, so with centred text the letters cross row 40, which
    // is scanned below.
    titleRect->SetAnchor({0.5f, 0.0f});
    titleRect->pivot = {0.5f, 0.0f};
    titleRect->sizeDelta = {360.0f, 80.0f};
    auto* text = title->AddComponent<Engine::UiText>();
    text->text = "GLASS";
    text->fontSize = 60.0f;
    text->color = {1.0f, 1.0f, 0.0f, 1.0f};
    text->alignment = Engine::TextAlignment::MiddleCenter;

    _runtime->CreateObject("Labels")->AddComponent<LabelProbe>();

    const Engine::PixelImage image = Frame();
    // Inside the panel, which spans columns 150 to 209 and rows 290 to 349, but below the
    // half-faded square.
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 170, 340), {0.1f, 0.8f, 0.2f}, 3.0f));
    // Half-transparent black halves the panel's colour: 0.1, 0.8, 0.2 become 0.05, 0.4, 0.1. Were
    // the panel drawn last, its full green would show here.
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 180, 320), {0.05f, 0.4f, 0.1f}, 4.0f))
        << "the fader's canvas sorts above the panel's";
    const glm::vec3 crate = Testing::MeanAround(image, 180, 260);
    // The crate is lit, so its exact colour depends on the light; only the order of its channels
    // is checked.
    EXPECT_GT(crate.r, crate.g + 20.0f) << "orange crate around the panel";
    EXPECT_GT(crate.g, crate.b + 20.0f);
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 180, 550), {0.0f, 0.0f, 0.0f}, 2.0f));
    // Labels come last: white ink on the fader.
    int white = 0;
    for (int x = 20; x < 340; ++x) {
        const glm::ivec3 p = Testing::PixelAt(image, x, 580);
        // The veil behind this row is black, so bright pixels can only come from the label, and
        // only if it is drawn after the canvas of order 100.
        white += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
    }
    EXPECT_GT(white, 20);
    EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 10, 300), glm::vec3(CLEAR), 3.0f));
    // Somewhere along the title's middle row there is yellow ink.
    int yellow = 0;
    for (int x = 60; x < 300; ++x) {
        const glm::ivec3 p = Testing::PixelAt(image, x, 40);
        // The low blue limit keeps white pixels from being counted as yellow.
        yellow += (p.r > 200 && p.g > 200 && p.b < 80) ? 1 : 0;
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(Stats().uiBatches, 1) << "plain quads and text share one draw";
}

TEST_F(OffscreenRenderTest, TextOfAFaceTheAtlasLacksIsDrawnInTheOtherAndWithNeitherNone) {
    std::ifstream in(Testing::BuiltGlyphAtlas(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto built = Engine::GlyphAtlasReader::Read(bytes);
    ASSERT_TRUE(built.atlas.has_value()) << built.error;
    struct Case {
        const char* dropped;  // the face left out; "both" renames them both away
        bool bold;            // the face the text asks for
        bool inked;
        Engine::LogLevel level;
        const char* logged;
    };
    // A missing face costs a warning, and the text is still drawn in the other one. Only when
    // neither is there does the text disappear, with an error.
    const Case cases[] = {
        {"bold", true, true, Engine::LogLevel::Warning,
         "no 'bold' face; that text is drawn regular"},
        {"regular", false, true, Engine::LogLevel::Warning,
         "no 'regular' face; that text is drawn bold"},
        {"both", false, false, Engine::LogLevel::Error, "no text is drawn"},
    };
    for (const Case& c : cases) {
        // The built atlas less one face, in an assets folder of its own.
        Engine::GlyphAtlasData atlas = *built.atlas;
        // Matches nothing for "both", so that atlas keeps its two faces and the renaming below can
        // index them.
        std::erase_if(atlas.faces, [&](const auto& face) { return face.name == c.dropped; });
        if (std::string(c.dropped) == "both") {
            atlas.faces[0].name = "italic";
            atlas.faces[1].name = "condensed";
        }
        std::string error;
        const auto written = Engine::GlyphAtlasWriter::Write(atlas, error);
        ASSERT_TRUE(written.has_value()) << error;
        const std::filesystem::path assets = _temp.Path() / c.dropped;
        // An output stream creates no folders, so the one for the atlas has to exist before the
        // file is opened.
        std::filesystem::create_directories(assets / "Fonts");
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before Start points a runtime at it.
        std::ofstream(assets / Desktop::GlyphAtlas::ASSET_PATH, std::ios::binary)
            .write(reinterpret_cast<const char*>(written->data()),
                   static_cast<std::streamsize>(written->size()));
        Start(false, assets);
        // Made after Start, since log lines reach a capture through a runtime. It therefore hears
        // only what is logged from here on, and the expected message has to come while the frame
        // is made.
        Engine::LogCapture log;
        Engine::SceneObject* canvasObject = _runtime->CreateObject("Canvas");
        canvasObject->AddComponent<Engine::Canvas>()->referenceResolution = {360.0f, 640.0f};
        Engine::SceneObject* title = _runtime->CreateObject("Title", canvasObject);
        auto* rect = title->AddComponent<Engine::UiRect>();
        rect->SetAnchor({0.5f, 0.0f});
        rect->pivot = {0.5f, 0.0f};
        rect->sizeDelta = {360.0f, 80.0f};
        auto* text = title->AddComponent<Engine::UiText>();
        text->text = "GLASS";
        text->fontSize = 60.0f;
        text->bold = c.bold;
        text->color = {1.0f, 1.0f, 0.0f, 1.0f};
        text->alignment = Engine::TextAlignment::MiddleCenter;
        const Engine::PixelImage image = Frame();
        int yellow = 0;
        for (int x = 60; x < 300; ++x) {
            const glm::ivec3 p = Testing::PixelAt(image, x, 40);
            yellow += (p.r > 200 && p.g > 200 && p.b < 80) ? 1 : 0;
        }
        // Works both ways: a case without ink fails if more than 20 yellow pixels appear on the
        // row.
        EXPECT_EQ(yellow > 20, c.inked) << c.dropped << ": " << yellow;
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << c.dropped;
    }
}

// A screen of more pixels than the scene's budget: the cameras draw into a smaller buffer (here a
// quarter of the screen on each side), copied up, and the UI goes on at the screen's full size on
// top.
TEST_F(OffscreenRenderTest, ASceneOverItsPixelBudgetIsScaledUpUnderAFullSizeUi) {
    // Both colours are used with unlit materials, so the captured pixels can be compared with them
    // directly.
    const glm::vec3 red(0.9f, 0.1f, 0.1f);
    const glm::vec3 green(0.1f, 0.8f, 0.2f);
    struct Case {
        // In pixels, with 0 for no limit. The screen has 230400 and 90 * 160 is 14400, a sixteenth
        // of that, hence a quarter on each side.
        int budget;
        bool nearFirst;  // the near crate made before the backdrop behind it, or after
        bool desktopGl;
        glm::ivec2 scene;
    };
    for (const Case c :
         {Case{90 * 160, true, false, {90, 160}}, Case{90 * 160, false, false, {90, 160}},
          Case{90 * 160, true, true, {90, 160}}, Case{0, true, false, {360, 640}}}) {
        SCOPED_TRACE(::testing::Message()
                     << "budget " << c.budget << (c.nearFirst ? "" : ", far first")
                     << (c.desktopGl ? ", desktop GL" : ""));
        Start(c.desktopGl);
        ASSERT_NE(_platform, nullptr);
        // Start made a new renderer, so the budget has to be set again in each round, before its
        // frame.
        _platform->Renderer().SetScenePixelBudget(c.budget);
        AddCamera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
        auto unlit = [](glm::vec3 color) {
            return std::make_shared<Engine::Material>("Flat", glm::vec4(color, 1.0f),
                                                      Engine::ShadingKind::Unlit);
        };
        auto addNear = [&] {
            // Reaches from z -1 to 1, so its front face is 4 units from the camera; the backdrop
            // begins at z 3.5 and fills the rest of the view.
            AddMesh("Crate", Engine::MeshFactory::Box(glm::vec3(2.0f)), unlit(red), {});
        };
        auto addFar = [&] {
            AddMesh("Backdrop", Engine::MeshFactory::Box(glm::vec3(30.0f, 30.0f, 1.0f)),
                    unlit(green), {0.0f, 0.0f, 4.0f});
        };
        // Made in either order, the picture must come out the same, so the crate's place in front
        // cannot rest on which object was created first.
        if (c.nearFirst) {
            addNear();
            addFar();
        } else {
            addFar();
            addNear();
        }
        // A white line two screen pixels wide down the crate's middle.
        Engine::SceneObject* canvasObject = _runtime->CreateObject("Canvas");
        canvasObject->AddComponent<Engine::Canvas>()->referenceResolution = {360.0f, 640.0f};
        Engine::SceneObject* line = _runtime->CreateObject("Line", canvasObject);
        auto* lineRect = line->AddComponent<Engine::UiRect>();
        lineRect->SetAnchor({0.0f, 0.5f});
        lineRect->pivot = {0.0f, 0.5f};
        // Columns 181 and 182 lie inside the four-pixel block from 180 to 183. If the line went
        // through the small scene buffer, it could not be white on these two columns and leave 180
        // and 183 red, which is what the checks below demand.
        lineRect->anchoredPosition = {181.0f, 0.0f};
        lineRect->sizeDelta = {2.0f, 640.0f};
        line->AddComponent<Engine::UiImage>()->color = {1.0f, 1.0f, 1.0f, 1.0f};
        _runtime->CreateObject("Labels")->AddComponent<LabelProbe>();

        const Engine::PixelImage image = Frame();
        ASSERT_EQ(image.width, 360);
        // The buffer's size is checked by itself, because the colours sampled in the flat areas
        // would be the same at full size.
        EXPECT_EQ(_platform->Renderer().LastSceneSize(), c.scene);
        // Depth holds in the scene's buffer: the crate in front, the backdrop around it.
        EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 150, 320), red, 3.0f));
        EXPECT_TRUE(Testing::Near(Testing::MeanAround(image, 20, 320), green, 3.0f));
        // The UI is drawn at the screen's own pixels: the line's columns are white, the columns
        // beside it the crate's red, with no blur either way.
        for (const int x : {181, 182}) {
            EXPECT_TRUE(
                Testing::Near(glm::vec3(Testing::PixelAt(image, x, 320)), glm::vec3(1.0f), 2.0f))
                << x;
        }
        for (const int x : {180, 183}) {
            EXPECT_TRUE(Testing::Near(glm::vec3(Testing::PixelAt(image, x, 320)), red, 3.0f)) << x;
        }
        int white = 0;  // the label's ink, on the screen's own rows
        for (int x = 20; x < 340; ++x) {
            const glm::ivec3 p = Testing::PixelAt(image, x, 580);
            white += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        }
        // The white line also crosses this row but adds only two columns, so the label has to
        // supply the rest.
        EXPECT_GT(white, 20);
        // The crate's left edge is one step from green to red, never a blend; in the quartered
        // scene every pixel of it is a block of four by four on the screen.
        int edge = -1;
        // Stops at column 179, short of the white line, which would match neither colour.
        for (int x = 0; x < 180; ++x) {
            const glm::vec3 p(Testing::PixelAt(image, x, 320));
            EXPECT_TRUE(Testing::Near(p, red, 6.0f) || Testing::Near(p, green, 6.0f)) << x;
            if (edge < 0 && Testing::Near(p, red, 6.0f)) {
                edge = x;
            }
        }
        // Fails both when no red was found, leaving -1, and when the crate reaches the screen's
        // edge and there is no step to look at.
        ASSERT_GT(edge, 0);
        // At full size the edge may fall on any column, so the block checks apply only to the
        // reduced scene.
        if (c.budget != 0) {
            EXPECT_EQ(edge % 4, 0) << edge;
            for (int x = 0; x < 176; ++x) {
                for (int y = 320; y < 324; ++y) {
                    // Clearing the low two bits gives the first column of the block: 150 becomes
                    // 148. Rows 320 to 323 are one block high, so each pixel is compared with the
                    // top left one of its own block.
                    EXPECT_EQ(Testing::PixelAt(image, x, y), Testing::PixelAt(image, x & ~3, 320))
                        << x << "," << y;
                }
            }
        }
    }
}
