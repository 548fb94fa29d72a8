#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "desktop/gl/DrawBatcher.h"
#include "desktop/gl/GlApi.h"
#include "desktop/gl/GlDrawState.h"
#include "desktop/gl/GlMeshCache.h"
#include "desktop/gl/GlProgram.h"
#include "desktop/gl/GlShaders.h"
#include "desktop/gl/GlTextureCache.h"
#include "desktop/gl/SceneBuffer.h"
#include "desktop/gl/UiMeshBuilder.h"
#include "desktop/text/GlyphAtlas.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderList.h"
#include "engine/ui/GuiLabel.h"
#include "engine/ui/PixelImage.h"
#include "engine/ui/UiDrawList.h"

namespace Desktop {

// What one frame cost the GPU, for tests and the performance notes.
struct FrameStats {
    int drawCalls = 0;
    int meshBatches = 0;
    int meshInstances = 0;
    int particleSystems = 0;
    int uiBatches = 0;
    int uiTriangles = 0;
    int cameras = 0;
};

// The one renderer of the desktop and web builds, on OpenGL ES 3.0 (or desktop GL 3.3 core). Per
// camera: clear, opaque meshes instanced by mesh and look, translucent ones back to front
// (neighbours that share a mesh and look instanced together), particles; then the canvas UI and
// the immediate-mode labels on top, which is where the fader's canvas draws too. A screen of more
// pixels than the scene's budget gets the cameras drawn into a buffer a whole fraction of its
// size, copied up before the UI goes on at the screen's own size.
class GlRenderDevice final : public Engine::RenderDevice {
public:
    // The most pixels the 3D scene is drawn at before it goes to a buffer of its own, scaled up
    // under the UI: the desktop's default window (720x1280), so its frames are drawn as they
    // always were and only a larger window saves.
    static constexpr int DEFAULT_SCENE_PIXEL_BUDGET = 720 * 1280;

    // Needs a current context; the loader looks GL entry points up by name.
    GlRenderDevice(GlApi::Loader loader, bool isEs);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // False when the context lacks an entry point or a shader does not build; the device then
    // draws nothing (the log says why).
    bool Ready() const { return _ready; }
    const char* Name() const override { return "gles3"; }
    void RenderFrame(Engine::Runtime& runtime) override;
    // Off: frames show the 3D scene alone (pictures of the board for the page's icons).
    void SetUiDrawn(bool drawn) { _uiDrawn = drawn; }
    // Draws `items` over what the frame holds (no depth, no clear): an overlay such as the pause.
    void RenderOverlay(const Engine::UiDrawList& items, glm::ivec2 screen);
    // The scene's pixel budget (see SceneBufferSize); 0 draws it at the screen's full size.
    void SetScenePixelBudget(int pixels) { _scenePixelBudget = pixels > 0 ? pixels : 0; }
    // The size the last frame's scene was drawn at.
    glm::ivec2 LastSceneSize() const { return _sceneSize; }

    const FrameStats& LastFrame() const { return _stats; }
    // The draw states the warm-up drew (on the second frame, the first one being shown as soon as
    // it can be), those drawn since, and any of these that it had missed, each of which was
    // logged once.
    bool WarmedUp() const { return _warmedUp; }
    const std::set<GlDrawState>& WarmedStates() const { return _warmed; }
    const std::set<GlDrawState>& DrawnStates() const { return _drawn; }
    const std::set<GlDrawState>& ColdStates() const { return _cold; }
    // The frame just drawn (before it is presented), rows top-down like every other image.
    Engine::PixelImage Capture(glm::ivec2 size) const;
    const GlApi& Gl() const { return _gl; }

private:
    struct MeshUniforms {
        GLint viewProjection, time, rim, cameraPosition, lightDirection, lightColor, skyColor,
            groundColor;
    };
    void BuildPrograms();
    void LoadFonts(Engine::Runtime& runtime);
    // `scene` is the size drawn at, `sceneDivisor` the screen pixels a side to one of its pixels.
    void RenderCamera(Engine::Runtime& runtime, const Engine::RenderList& list, glm::ivec2 scene,
                      int sceneDivisor, bool firstCamera);
    void SetMeshPass(const Engine::RenderList& list, float time);
    void DrawMeshBatches(const DrawBatches& batches, GlDrawState::Pass pass);
    void DrawParticles(const Engine::RenderList& list, float time);
    void RenderUi(Engine::Runtime& runtime, glm::ivec2 screen);
    void BeginUi(glm::ivec2 screen);
    void DrawUi(const Engine::UiDrawList& items, const std::vector<Engine::GuiLabel>& labels,
                glm::ivec2 screen);
    void UploadGlyphAtlas();
    void ApplyPassState(GlDrawState::Pass pass);
    void NoteDraw(const GlDrawState& state);
    void WarmUp(glm::ivec2 scene, glm::ivec2 screen);
    static int ModeOf(const Engine::Material& material);

    static constexpr std::size_t PARTICLE_FLOATS = 9;  // position 3, uv 2, colour 4

    GlApi _gl;
    bool _ready = false;
    // One per shading mode, indexed by GlShaders::MODE_*.
    std::array<GlProgram, GlShaders::MODE_COUNT> _meshPrograms;
    GlProgram _particleProgram;
    GlProgram _uiProgram;
    std::array<MeshUniforms, GlShaders::MODE_COUNT> _mesh{};
    GLint _particleViewProjection = -1;
    GLint _uiScreen = -1;
    GLint _uiSprite = -1;
    GLint _uiGlyphs = -1;

    std::unique_ptr<GlMeshCache> _meshes;
    std::unique_ptr<GlTextureCache> _textures;
    std::unique_ptr<SceneBuffer> _sceneBuffer;
    int _scenePixelBudget = DEFAULT_SCENE_PIXEL_BUDGET;
    glm::ivec2 _sceneSize{0};
    GLuint _instanceBuffer = 0;
    GLuint _particleArray = 0;
    GLuint _particleBuffer = 0;
    GLuint _uiArray = 0;
    GLuint _uiBuffer = 0;
    GLuint _glyphTexture = 0;
    GLuint _whiteTexture = 0;
    bool _glyphsUploaded = false;

    Engine::RenderCollector _collector;
    Engine::RenderList _list;
    DrawBatches _batches;
    std::vector<DrawInstance> _particleInstances;
    std::vector<float> _particleVertices;

    bool _fontsTried = false;
    std::unique_ptr<GlyphAtlas> _atlas;  // none: no text is drawn
    bool _uiDrawn = true;
    std::unique_ptr<UiMeshBuilder> _ui;

    bool _warming = false;
    bool _warmedUp = false;
    std::set<GlDrawState> _warmed;
    std::set<GlDrawState> _drawn;
    std::set<GlDrawState> _cold;

    FrameStats _stats;
    std::int64_t _frame = 0;
};

}  // namespace Desktop
