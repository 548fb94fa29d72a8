// The renderer's warm-up: one small draw of every draw state, so that the driver builds the code
// for each while the game starts rather than in the first frame of play that needs it (a first
// shot's shards, the enemies' first appearance). Measured on llvmpipe, each such first draw cost 5
// to 11 ms.

#include <memory>
#include <vector>

#include "desktop/gl/GlRenderDevice.h"
#include "engine/render/Mesh.h"
#include "engine/ui/PixelImage.h"

namespace Desktop {

namespace {

// A sliver of a triangle near the middle of the screen, wound clockwise (front-facing) in clip
// space, so that it passes culling and the depth test and reaches the pixel code.
constexpr float SLIVER = 0.02f;

std::shared_ptr<Engine::Mesh> SliverMesh() {
    auto mesh = std::make_shared<Engine::Mesh>("WarmUp");
    mesh->SetData({{0.0f, 0.0f, 0.5f}, {0.0f, SLIVER, 0.5f}, {SLIVER, 0.0f, 0.5f}},
                  {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
                  {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}}, {0, 1, 2});
    return mesh;
}

// Small sprites with each mix of power-of-two and other sides, in the order of
// GlDrawState::SpriteTexture's kinds.
std::vector<std::shared_ptr<Engine::PixelImage>> SpriteOfEachKind() {
    std::vector<std::shared_ptr<Engine::PixelImage>> sprites;
    for (const glm::ivec2 size :
         {glm::ivec2(2, 2), glm::ivec2(3, 2), glm::ivec2(2, 3), glm::ivec2(3, 3)}) {
        auto image = std::make_shared<Engine::PixelImage>();
        image->width = size.x;
        image->height = size.y;
        image->pixels.assign(static_cast<std::size_t>(size.x * size.y) * 4, 255);
        sprites.push_back(std::move(image));
    }
    return sprites;
}

}  // namespace

void GlRenderDevice::WarmUp(glm::ivec2 scene, glm::ivec2 screen) {
    _warming = true;
    _gl.Disable(GL_SCISSOR_TEST);
    // The scene's draws go where the scene is drawn (a buffer of its own may have another pixel
    // format than the screen's), the UI's on the screen.
    _gl.Viewport(0, 0, scene.x, scene.y);

    // Every shading mode in both mesh passes; the list's camera is the identity, so the sliver's
    // clip-space corners stand as they are.
    const std::shared_ptr<Engine::Mesh> sliver = SliverMesh();
    const Engine::RenderList identity;
    SetMeshPass(identity, 0.0f);
    std::vector<std::unique_ptr<Engine::Material>> materials;
    DrawBatches batches;
    for (const Engine::ShadingKind kind :
         {Engine::ShadingKind::Unlit, Engine::ShadingKind::Lit, Engine::ShadingKind::Translucent,
          Engine::ShadingKind::Water}) {
        materials.push_back(std::make_unique<Engine::Material>("WarmUp", glm::vec4(1.0f), kind));
        batches.batches.push_back(
            {sliver.get(), materials.back().get(), batches.instances.size(), 1});
        batches.instances.push_back({});
    }
    for (const GlDrawState::Pass pass :
         {GlDrawState::Pass::OpaqueMesh, GlDrawState::Pass::TranslucentMesh}) {
        ApplyPassState(pass);
        DrawMeshBatches(batches, pass);
    }

    // Camera-facing particles.
    ApplyPassState(GlDrawState::Pass::ParticleQuads);
    _gl.UseProgram(_particleProgram.Id());
    const glm::mat4 one(1.0f);
    _gl.UniformMatrix4fv(_particleViewProjection, 1, GL_FALSE, &one[0][0]);
    const float particle[3 * PARTICLE_FLOATS] = {
        0.0f,   0.0f,   0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,  // corner
        0.0f,   SLIVER, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,  // up
        SLIVER, 0.0f,   0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,  // right
    };
    _gl.BindVertexArray(_particleArray);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    _gl.BufferData(GL_ARRAY_BUFFER, sizeof particle, particle, GL_STREAM_DRAW);
    _gl.DrawArrays(GL_TRIANGLES, 0, 3);
    NoteDraw({GlDrawState::Pass::ParticleQuads, 0, GlDrawState::TEXTURE_NONE});

    // The UI with the white texture and with a sprite of each kind. The glyph atlas gets its
    // storage first: a texture without any would be drawn by other code.
    UploadGlyphAtlas();
    const bool buffered = scene != screen;
    if (buffered) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    BeginUi(screen);
    const glm::vec2 middle = glm::vec2(screen) * 0.5f;
    const UiVertex quad[3] = {
        {middle.x, middle.y, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, UiMeshBuilder::UI_MODE_SPRITE},
        {middle.x + 4.0f, middle.y, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
         UiMeshBuilder::UI_MODE_SPRITE},
        {middle.x, middle.y + 4.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
         UiMeshBuilder::UI_MODE_SPRITE},
    };
    _gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    _gl.BindTexture(GL_TEXTURE_2D, _whiteTexture);
    _gl.DrawArrays(GL_TRIANGLES, 0, 3);
    NoteDraw({GlDrawState::Pass::Ui, 0, GlDrawState::TEXTURE_WHITE});
    for (const auto& sprite : SpriteOfEachKind()) {
        _gl.BindTexture(GL_TEXTURE_2D, _textures->Get(sprite));
        _gl.DrawArrays(GL_TRIANGLES, 0, 3);
        NoteDraw(
            {GlDrawState::Pass::Ui, 0, GlDrawState::SpriteTexture(sprite->width, sprite->height)});
    }
    _gl.BindVertexArray(0);
    _textures->Collect();  // the sprites are gone again
    if (buffered) {
        _sceneBuffer->Bind(scene);
    }

    _warming = false;
    _warmedUp = true;
}

}  // namespace Desktop
