#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/gl/DrawBatcher.h"
#include "desktop/gl/GlApi.h"
#include "desktop/gl/GlMeshCache.h"
#include "desktop/gl/GlProgram.h"
#include "desktop/gl/GlShaders.h"
#include "desktop/gl/GlTextureCache.h"
#include "desktop/gl/UiMeshBuilder.h"
#include "desktop/text/FontFace.h"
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
// the immediate-mode labels on top, which is where the fader's canvas draws too.
class GlRenderDevice final : public Engine::RenderDevice {
public:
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
    // Draws `items` over what the frame holds (no depth, no clear): an overlay such as the pause.
    void RenderOverlay(const Engine::UiDrawList& items, glm::ivec2 screen);

    const FrameStats& LastFrame() const { return _stats; }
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
    void RenderCamera(Engine::Runtime& runtime, const Engine::RenderList& list, glm::ivec2 screen,
                      bool firstCamera);
    void SetMeshPass(const Engine::RenderList& list, float time);
    void DrawMeshBatches(const DrawBatches& batches);
    void DrawParticles(const Engine::RenderList& list, float time);
    void RenderUi(Engine::Runtime& runtime, glm::ivec2 screen);
    void DrawUi(const Engine::UiDrawList& items, const std::vector<Engine::GuiLabel>& labels,
                glm::ivec2 screen);
    void UploadGlyphAtlas();
    static int ModeOf(const Engine::Material& material);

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
    GLuint _instanceBuffer = 0;
    GLuint _particleArray = 0;
    GLuint _particleBuffer = 0;
    GLuint _uiArray = 0;
    GLuint _uiBuffer = 0;
    GLuint _glyphTexture = 0;
    GLuint _whiteTexture = 0;
    std::uint32_t _glyphRevision = 0;

    Engine::RenderCollector _collector;
    Engine::RenderList _list;
    DrawBatches _batches;
    std::vector<DrawInstance> _particleInstances;
    std::vector<float> _particleVertices;

    bool _fontsTried = false;
    std::unique_ptr<FontFace> _regular;
    std::unique_ptr<FontFace> _bold;
    GlyphAtlas _atlas;
    std::unique_ptr<UiMeshBuilder> _ui;

    FrameStats _stats;
    std::int64_t _frame = 0;
};

}  // namespace Desktop
