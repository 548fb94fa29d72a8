/*
 * Draws each frame through GL: the cameras' meshes and particles first, then the UI on top. The
 * constructor loads the entry points and builds the programs, and _ready turns true only at the
 * end of that, so the public drawing calls return early without it. RenderFrame picks the scene's
 * target, refills one shared _list for each camera, and RenderCamera batches that list and draws
 * it opaque, translucent, then particles. SetMeshPass and ApplyPassState must come before the
 * draws that rely on them. DrawUi works on _ui, which LoadFonts creates during the first ready
 * frame. Draws report their state to NoteDraw, which checks it against the warm-up.
 */
#include "desktop/gl/GlRenderDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/DriverLeakGuard.h"
#include "desktop/gl/GlShaders.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Gui.h"

namespace Desktop {

namespace {

// The light when a scene has none: from above, a little from the front.
const glm::vec3 DEFAULT_LIGHT_DIRECTION = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
// Ambient light from the sky above and bounced off the ground below.
const glm::vec3 SKY_AMBIENT{0.46f, 0.52f, 0.60f};
// The shader blends the two by the normal's height: straight up gets the sky colour, straight down
// the ground colour, and a vertical wall the midpoint, (0.35, 0.37, 0.41).
const glm::vec3 GROUND_AMBIENT{0.24f, 0.22f, 0.22f};

// Bytes from one instance to the next. DrawInstance is uploaded as it lies in memory, so a change
// to its fields must be matched by the attribute offsets in DrawMeshBatches.
constexpr GLsizei INSTANCE_STRIDE = static_cast<GLsizei>(sizeof(DrawInstance));
// The frame that warms the driver up: the first is shown as soon as it can be, and the start-up
// screen is still black in the second.
constexpr std::int64_t WARM_UP_FRAME = 2;

// Screen rectangles are top-left based; GL's are bottom-left.
glm::ivec4 GlRect(const glm::vec4& rect, glm::ivec2 screen) {
    const int x = static_cast<int>(rect.x);
    const int w = static_cast<int>(rect.z);
    const int h = static_cast<int>(rect.w);
    // A rectangle 200 high that starts 100 below the top of a 1280-high screen has its lower edge
    // at 1280 - 100 - 200 = 980, counted from the bottom.
    const int y = screen.y - static_cast<int>(rect.y) - h;
    return {x, y, w, h};
}

}  // namespace

// A missing entry point returns before BuildPrograms, so _ready stays false and the device exists
// but draws nothing.
GlRenderDevice::GlRenderDevice(GlApi::Loader loader, bool isEs) {
    const DriverLeakGuard guard;
    const char* missing = nullptr;
    if (!_gl.Load(loader, &missing)) {
        Engine::LogError("GL: the context has no {}; nothing will be drawn", missing);
        return;
    }
    // Set ahead of BuildPrograms, because every program build there is handed _gl.
    _gl.isEs = isEs;
    BuildPrograms();
}

// The GL deletes need the context to be current still, so the device has to go before its context
// does.
GlRenderDevice::~GlRenderDevice() {
    // It was built with face pointers obtained from _atlas, so it goes while _atlas is still
    // alive.
    _ui.reset();
    // Without _ready, BuildPrograms stopped before it made any cache, buffer or texture, so there
    // is nothing below to delete.
    if (!_ready) {
        return;
    }
    _meshes.reset();
    _textures.reset();
    _sceneBuffer.reset();
    const GLuint buffers[] = {_instanceBuffer, _particleBuffer, _uiBuffer};
    _gl.DeleteBuffers(3, buffers);
    const GLuint arrays[] = {_particleArray, _uiArray};
    _gl.DeleteVertexArrays(2, arrays);
    const GLuint textures[] = {_glyphTexture, _whiteTexture};
    _gl.DeleteTextures(2, textures);
}

// Creates GL objects only once all six programs have built; a failure returns early and leaves
// every buffer and texture name at 0, which the destructor counts on.
void GlRenderDevice::BuildPrograms() {
    bool built = true;
    for (int mode = 0; mode < GlShaders::MODE_COUNT && built; ++mode) {
        // The same define goes ahead of both stages, so the vertex and fragment code of one
        // program agree on the mode.
        const std::string define = fmt::format("#define MESH_MODE {}\n", mode);
        built = _meshPrograms[static_cast<std::size_t>(mode)].Build(
            _gl, fmt::format("mesh {}", mode), define + GlShaders::MESH_VERTEX,
            define + GlShaders::MESH_FRAGMENT);
    }
    // The && chain stops at the first failure, so no further program is built after one that did
    // not.
    built = built &&
            _particleProgram.Build(_gl, "particle", GlShaders::PARTICLE_VERTEX,
                                   GlShaders::PARTICLE_FRAGMENT) &&
            _uiProgram.Build(_gl, "ui", GlShaders::UI_VERTEX, GlShaders::UI_FRAGMENT);
    if (!built) {
        return;
    }
    for (std::size_t mode = 0; mode < _meshPrograms.size(); ++mode) {
        const GlProgram& m = _meshPrograms[mode];
        // Filled by position, so the order here must follow the fields of MeshUniforms. GL gives
        // location -1 for a uniform the linked program does not use and ignores writes to it, so a
        // mode need not use all eight.
        _mesh[mode] = {
            m.Uniform("uViewProjection"), m.Uniform("uTime"),           m.Uniform("uRim"),
            m.Uniform("uCameraPosition"), m.Uniform("uLightDirection"), m.Uniform("uLightColor"),
            m.Uniform("uSkyColor"),       m.Uniform("uGroundColor")};
    }
    _particleViewProjection = _particleProgram.Uniform("uViewProjection");
    _uiScreen = _uiProgram.Uniform("uScreen");
    _uiSprite = _uiProgram.Uniform("uSprite");
    _uiGlyphs = _uiProgram.Uniform("uGlyphs");

    _meshes = std::make_unique<GlMeshCache>(_gl);
    _textures = std::make_unique<GlTextureCache>(_gl);
    _sceneBuffer = std::make_unique<SceneBuffer>(_gl);
    // No attribute pointers are set for this buffer here: they belong to each mesh's vertex array,
    // and DrawMeshBatches sets them for every batch.
    _gl.GenBuffers(1, &_instanceBuffer);

    _gl.GenVertexArrays(1, &_particleArray);
    _gl.GenBuffers(1, &_particleBuffer);
    _gl.BindVertexArray(_particleArray);
    // VertexAttribPointer records the buffer bound at the moment of the call, so both the array
    // and the buffer must be bound before the pointers are set.
    _gl.BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // Nine floats make 36 bytes a vertex: position at byte 0, uv at 12, colour at 20.
    // DrawParticles must append its floats in this same order.
    const GLsizei particleStride = static_cast<GLsizei>(PARTICLE_FLOATS * sizeof(float));
    for (GLuint i = 0; i < 3; ++i) {
        _gl.EnableVertexAttribArray(i);
    }
    _gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, particleStride, nullptr);
    _gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, particleStride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    _gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, particleStride,
                            reinterpret_cast<const void*>(5 * sizeof(float)));

    _gl.GenVertexArrays(1, &_uiArray);
    _gl.GenBuffers(1, &_uiBuffer);
    _gl.BindVertexArray(_uiArray);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _uiBuffer);
    // The position is taken from byte 0, so it has to stay the first field of UiVertex; the other
    // offsets follow the struct by offsetof.
    const GLsizei uiStride = static_cast<GLsizei>(sizeof(UiVertex));
    for (GLuint i = 0; i < 4; ++i) {
        _gl.EnableVertexAttribArray(i);
    }
    _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, nullptr);
    _gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    _gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    _gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, uiStride,
                            reinterpret_cast<const void*>(offsetof(UiVertex, mode)));
    // Unbound so that later attribute calls cannot change the UI's array by accident.
    _gl.BindVertexArray(0);

    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.GenTextures(1, &_glyphTexture);
    _gl.BindTexture(GL_TEXTURE_2D, _glyphTexture);
    // Only level 0 is ever uploaded. GL's default minifying filter wants mipmaps and would leave
    // the texture incomplete, so a plain filter has to be set. The pixels come later, in
    // UploadGlyphAtlas.
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One white pixel for batches without a texture of their own: multiplied by the vertex colour
    // in the shader, it leaves that colour unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _gl.GenTextures(1, &_whiteTexture);
    _gl.BindTexture(GL_TEXTURE_2D, _whiteTexture);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Last, so that a true value means every program, cache, buffer and texture above exists.
    _ready = true;
}

// Runs once, on the first ready frame, because the assets root comes from the runtime. The flag is
// set before the load, so a failed load is not tried again every frame.
void GlRenderDevice::LoadFonts(Engine::Runtime& runtime) {
    _fontsTried = true;
    _atlas = GlyphAtlas::Load(runtime.GetResources().AssetsRoot() / GlyphAtlas::ASSET_PATH);
    const FontFace* regular = _atlas ? _atlas->Face(GlyphAtlas::REGULAR_FACE) : nullptr;
    const FontFace* bold = _atlas ? _atlas->Face(GlyphAtlas::BOLD_FACE) : nullptr;
    if (_atlas && regular == nullptr && bold == nullptr) {
        Engine::LogError("The glyph atlas has neither a '{}' nor a '{}' face; no text is drawn",
                         GlyphAtlas::REGULAR_FACE, GlyphAtlas::BOLD_FACE);
    } else if (_atlas && (regular == nullptr || bold == nullptr)) {
        // With only the bold face absent, missing names bold and other names regular; the branch
        // above has already taken the case where both are absent.
        const char* missing = regular == nullptr ? GlyphAtlas::REGULAR_FACE : GlyphAtlas::BOLD_FACE;
        const char* other = regular == nullptr ? GlyphAtlas::BOLD_FACE : GlyphAtlas::REGULAR_FACE;
        Engine::LogWarning("The glyph atlas has no '{}' face; that text is drawn {}", missing,
                           other);
    }
    // Created whatever the atlas gave, null faces included, because DrawUi uses _ui without a
    // check.
    _ui = std::make_unique<UiMeshBuilder>(regular, bold);
}

int GlRenderDevice::ModeOf(const Engine::Material& material) {
    switch (material.shading) {
        case Engine::ShadingKind::Unlit:
            return GlShaders::MODE_UNLIT;
        case Engine::ShadingKind::Lit:
            return GlShaders::MODE_LIT;
        case Engine::ShadingKind::Translucent:
            return GlShaders::MODE_TRANSLUCENT;
        case Engine::ShadingKind::Water:
            return GlShaders::MODE_WATER;
    }
    // Reached only by a value outside the four kinds, which is drawn as lit. The switch has no
    // default label, so a compiler can warn when a new kind lacks a case.
    return GlShaders::MODE_LIT;
}

void GlRenderDevice::RenderFrame(Engine::Runtime& runtime) {
    // Mesa compiles shader variants on first use and keeps them past its own unloading.
    const DriverLeakGuard guard;
    // Reset ahead of the early returns, so a frame that draws nothing reports zeros and not the
    // previous frame's counts.
    _stats = {};
    ++_frame;
    if (!_ready) {
        return;
    }
    if (!_fontsTried) {
        LoadFonts(runtime);
    }
    const glm::ivec2 screen = runtime.ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) {
        return;  // minimised
    }
    const int divisor = SceneScaleDivisor(screen, _scenePixelBudget);
    // The buffer is tried only for a divisor above 1; if it cannot be bound, the scene goes
    // straight to the screen at full size.
    const bool buffered = divisor > 1 && _sceneBuffer->Bind(DividedScreen(screen, divisor));
    if (!buffered) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const glm::ivec2 scene = buffered ? _sceneBuffer->Size() : screen;
    // Must agree with the target really bound. If the divisor were 2 but the buffer failed,
    // keeping 2 would squeeze every camera into a quarter of the screen.
    const int sceneDivisor = buffered ? divisor : 1;
    _sceneSize = scene;
    // _frame also counts frames skipped for a minimised window, so the test is >= and not ==: the
    // warm-up then waits for the first later frame that has a size.
    if (!_warmedUp && _frame >= WARM_UP_FRAME) {
        WarmUp(scene, screen);  // drawn over by the clear below
        // Drops anything counted so far, so the statistics cover only the frame's own draws.
        _stats = {};
    }
    // A clear obeys the scissor and the depth mask, so both are opened first. This clear also
    // gives black to any part that no camera's viewport covers, and to a frame without cameras.
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Viewport(0, 0, scene.x, scene.y);
    _gl.DepthMask(GL_TRUE);
    _gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    bool first = true;
    for (const Engine::Camera* camera : Engine::Camera::AllCameras(runtime)) {
        _collector.Collect(runtime, *camera, _list);
        RenderCamera(runtime, _list, scene, sceneDivisor, first);
        first = false;
        ++_stats.cameras;
    }
    if (buffered) {
        // Covers every pixel of the screen, so the screen itself needs no clear.
        _sceneBuffer->Present(screen, divisor);
    }
    // After the copy to the screen, so the UI is drawn at the screen's own size and not scaled up
    // with the scene.
    if (_uiDrawn) {
        RenderUi(runtime, screen);
    }
    // Runs after the frame's last draw, with the same frame number that DrawMeshBatches passes to
    // Get.
    _meshes->Collect(_frame);
    _textures->Collect();
}

// Gives every mesh program the camera, time and light of this pass, and must run before
// DrawMeshBatches draws for a camera. Only the first light in the list counts. The rim is left out
// because it changes from batch to batch.
void GlRenderDevice::SetMeshPass(const Engine::RenderList& list, float time) {
    const glm::mat4 viewProjection = list.camera.projection * list.camera.view;
    glm::vec3 direction = DEFAULT_LIGHT_DIRECTION;
    glm::vec3 color(1.0f);
    if (!list.lights.empty()) {
        // The shaders take the direction as it is, so it is made unit length here rather than
        // for every pixel.
        const glm::vec3 given = list.lights.front().direction;
        // A zero vector cannot be normalised without dividing by zero, so it keeps the default
        // direction; the light's colour and intensity still apply.
        if (glm::dot(given, given) > 0.0f) {
            direction = glm::normalize(given);
        }
        color = list.lights.front().color * list.lights.front().intensity;
    }
    // Uniforms belong to a program, so every mode's build gets the pass's camera and light.
    for (std::size_t mode = 0; mode < _meshPrograms.size(); ++mode) {
        const MeshUniforms& u = _mesh[mode];
        // Uniform calls write to the program in use, so it has to be selected before them.
        _gl.UseProgram(_meshPrograms[mode].Id());
        _gl.UniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        _gl.Uniform1f(u.time, time);
        _gl.Uniform3fv(u.cameraPosition, 1, glm::value_ptr(list.camera.position));
        _gl.Uniform3fv(u.lightDirection, 1, glm::value_ptr(direction));
        _gl.Uniform3fv(u.lightColor, 1, glm::value_ptr(color));
        _gl.Uniform3fv(u.skyColor, 1, glm::value_ptr(SKY_AMBIENT));
        _gl.Uniform3fv(u.groundColor, 1, glm::value_ptr(GROUND_AMBIENT));
    }
}

// Sets every listed state on or off outright, so a pass does not depend on what ran before it.
// Only opaque meshes go without blending and only the UI without a depth test; particle quads and
// the UI are not culled.
void GlRenderDevice::ApplyPassState(GlDrawState::Pass pass) {
    using Pass = GlDrawState::Pass;
    const bool depthTest = pass != Pass::Ui;
    // Blended surfaces leave depth alone, so they do not hide what is drawn after them. The UI's
    // open mask writes nothing either, since GL updates no depth while the test is off.
    const bool depthWrite = pass == Pass::OpaqueMesh || pass == Pass::Ui;
    const bool cull = pass == Pass::OpaqueMesh || pass == Pass::TranslucentMesh;
    const bool blend = pass != Pass::OpaqueMesh;
    auto set = [this](GLenum capability, bool on) {
        if (on) {
            _gl.Enable(capability);
        } else {
            _gl.Disable(capability);
        }
    };
    set(GL_DEPTH_TEST, depthTest);
    _gl.DepthFunc(GL_LEQUAL);
    _gl.DepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    // Meshes wind clockwise seen from outside, and the projection keeps that on screen.
    set(GL_CULL_FACE, cull);
    _gl.FrontFace(GL_CW);
    _gl.CullFace(GL_BACK);
    set(GL_BLEND, blend);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1.0 gives
    // 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.25 + 0.5 = 0.75.
    _gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Sorts draws by phase: during the warm-up a state goes into _warmed, before it has finished
// nothing is kept, and afterwards the state goes into _drawn and is checked against _warmed.
void GlRenderDevice::NoteDraw(const GlDrawState& state) {
    if (_warming) {
        _warmed.insert(state);
        return;
    }
    if (!_warmedUp) {
        return;
    }
    _drawn.insert(state);
    // The insert reports true only for a state not yet in _cold, so a state drawn every frame is
    // logged once. The test before it keeps warmed states out of _cold.
    if (!_warmed.contains(state) && _cold.insert(state).second) {
        Engine::LogWarning(
            "GL: the start-up warm-up never drew {}; its first draw now may stall this frame",
            state.Describe());
    }
}

// Uploads the instances of all batches in one go, then draws each batch from its own range of that
// buffer. The caller has already applied the pass state and the pass uniforms.
void GlRenderDevice::DrawMeshBatches(const DrawBatches& batches, GlDrawState::Pass pass) {
    if (batches.instances.empty()) {
        return;
    }
    _gl.BindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // The whole store is specified anew on each call, so draws already queued from an earlier pass
    // keep the data they were given.
    _gl.BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(batches.instances.size() * sizeof(DrawInstance)),
                   batches.instances.data(), GL_STREAM_DRAW);
    // No mode is -1, so the first batch always selects its program.
    int mode = -1;
    float rim = -1.0f;
    for (const DrawBatch& batch : batches.batches) {
        const GlMeshCache::Entry& mesh = _meshes->Get(*batch.mesh, _frame);
        _gl.BindVertexArray(mesh.vertexArray);
        // The pointers below take whichever array buffer is bound, so the instance buffer is bound
        // again after the mesh lookup.
        _gl.BindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // The draw call has no first-instance argument, so each batch moves the attribute pointers
        // instead. With 80-byte instances, a batch that starts at instance 3 has base 240, and its
        // matrix column 2 lies at 240 + 32 = 272.
        const std::size_t base = batch.firstInstance * sizeof(DrawInstance);
        // An attribute holds at most four floats, so the matrix takes four locations, one for each
        // 16-byte column.
        for (GLuint column = 0; column < 4; ++column) {
            const GLuint location = GlShaders::INSTANCE_WORLD + column;
            _gl.EnableVertexAttribArray(location);
            _gl.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
                                    reinterpret_cast<const void*>(base + column * 16));
            // A divisor of 1 moves the attribute on once per instance, not once per vertex.
            _gl.VertexAttribDivisor(location, 1);
        }
        _gl.EnableVertexAttribArray(GlShaders::INSTANCE_COLOR);
        _gl.VertexAttribPointer(
            GlShaders::INSTANCE_COLOR, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
            reinterpret_cast<const void*>(base + offsetof(DrawInstance, color)));
        _gl.VertexAttribDivisor(GlShaders::INSTANCE_COLOR, 1);
        const int batchMode = ModeOf(*batch.material);
        if (batchMode != mode) {
            // SetMeshPass has already filled each program, so a switch needs only the rim set
            // again.
            _gl.UseProgram(_meshPrograms[static_cast<std::size_t>(batchMode)].Id());
            mode = batchMode;
            rim = -1.0f;  // the new program holds its own
        }
        if (batch.material->rimStrength != rim) {
            rim = batch.material->rimStrength;
            _gl.Uniform1f(_mesh[static_cast<std::size_t>(mode)].rim, rim);
        }
        _gl.DrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount,
                                static_cast<GLsizei>(batch.instanceCount));
        NoteDraw({pass, mode, GlDrawState::TEXTURE_NONE});
        ++_stats.drawCalls;
        ++_stats.meshBatches;
        _stats.meshInstances += static_cast<int>(batch.instanceCount);
    }
    _gl.BindVertexArray(0);
}

void GlRenderDevice::RenderCamera(Engine::Runtime& runtime, const Engine::RenderList& list,
                                  glm::ivec2 scene, int sceneDivisor, bool firstCamera) {
    // The viewport is first scaled to the scene's pixels, then flipped within the scene's height;
    // using the screen's height would misplace it in a smaller buffer.
    const glm::ivec4 rect = GlRect(ScaleViewport(list.camera.viewport, sceneDivisor), scene);
    _gl.Viewport(rect.x, rect.y, rect.z, rect.w);
    // A clear ignores the viewport but obeys the scissor, so this keeps a camera's clear inside
    // its own rectangle.
    _gl.Enable(GL_SCISSOR_TEST);
    _gl.Scissor(rect.x, rect.y, rect.z, rect.w);
    _gl.DepthMask(GL_TRUE);
    // Cameras have no clear flags: the first paints its colour, later ones (overlays) keep what is
    // there and only start a fresh depth.
    if (firstCamera) {
        const glm::vec4& c = list.camera.clearColor;
        // Alpha is fixed at 1 whatever the camera's colour holds, so the target starts out opaque.
        _gl.ClearColor(c.r, c.g, c.b, 1.0f);
        _gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        _gl.Clear(GL_DEPTH_BUFFER_BIT);
    }
    _gl.Disable(GL_SCISSOR_TEST);

    const float time = static_cast<float>(runtime.GetTime().TimeSinceStart());
    SetMeshPass(list, time);

    ApplyPassState(GlDrawState::Pass::OpaqueMesh);
    DrawBatcher::BatchOpaque(list.opaque, _batches);
    DrawMeshBatches(_batches, GlDrawState::Pass::OpaqueMesh);

    ApplyPassState(GlDrawState::Pass::TranslucentMesh);
    // Blending depends on which surface is drawn first, so the list's order has to be kept here.
    // _batches is refilled, which is fine because the opaque draw is finished with it.
    DrawBatcher::BatchInOrder(list.translucent, _batches);
    DrawMeshBatches(_batches, GlDrawState::Pass::TranslucentMesh);

    // Comes after the meshes, whose opaque depth hides the particles behind them.
    DrawParticles(list, time);
    _gl.DepthMask(GL_TRUE);
    _gl.Disable(GL_CULL_FACE);
}

void GlRenderDevice::DrawParticles(const Engine::RenderList& list, float time) {
    if (list.particles.empty()) {
        return;
    }
    const glm::mat4& view = list.camera.view;
    // glm indexes by column first, so these pick the first two rows of the view matrix: the
    // camera's right and up axes in world space, along which the quads are spread to face it.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::mat4 viewProjection = list.camera.projection * view;
    for (const Engine::RenderList::ParticleDraw& draw : list.particles) {
        const auto& particles = draw.system->Particles();
        const glm::vec4 tint = draw.material != nullptr ? draw.material->color : glm::vec4(1.0f);
        ++_stats.particleSystems;
        // A system with a usable mesh is drawn as mesh instances; any other becomes camera-facing
        // quads.
        if (draw.mesh != nullptr && draw.mesh->TriangleCount() > 0) {
            // Shards and other solid bits: the mesh program, one instance a particle, tumbling
            // about a slanted axis as they spin.
            const glm::vec3 axis = glm::normalize(glm::vec3(0.4f, 1.0f, 0.3f));
            _batches.batches.clear();
            _batches.instances.clear();
            for (const Engine::Particle& p : particles) {
                // The product is translate, rotate, scale, so a vertex is scaled first, then
                // turned, then moved to the particle, and last taken through the system's own
                // matrix.
                glm::mat4 world = glm::translate(draw.world, p.position);
                world = glm::rotate(world, glm::radians(p.rotation), axis);
                world = glm::scale(world, glm::vec3(p.size));
                _batches.instances.push_back({world, p.color * tint});
            }
            // Static, so the batch's pointer to it stays valid and it is built only once.
            static const Engine::Material DEFAULT_SHARD("Particle", glm::vec4(1.0f),
                                                        Engine::ShadingKind::Lit);
            const Engine::Material* material =
                draw.material != nullptr ? draw.material : &DEFAULT_SHARD;
            _batches.batches.push_back({draw.mesh, material, 0, _batches.instances.size()});
            // Set for each system, because a quad system earlier in the loop leaves culling off.
            ApplyPassState(GlDrawState::Pass::TranslucentMesh);
            SetMeshPass(list, time);
            DrawMeshBatches(_batches, GlDrawState::Pass::TranslucentMesh);
            continue;
        }
        _particleVertices.clear();
        for (const Engine::Particle& p : particles) {
            // Only the centre goes through the system's matrix, so its scale and rotation move the
            // quads but do not resize or turn them.
            const glm::vec3 centre = glm::vec3(draw.world * glm::vec4(p.position, 1.0f));
            const float angle = glm::radians(p.rotation);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Half the size each way from the centre: size 2 at rotation 0 gives corners one unit
            // to either side. At 90 degrees r points along up and u along minus right, so the quad
            // turns in the screen's plane.
            const glm::vec3 r = (right * c + up * s) * (p.size * 0.5f);
            const glm::vec3 u = (up * c - right * s) * (p.size * 0.5f);
            const glm::vec4 color = p.color * tint;
            const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u,
                                          centre - r + u};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles share the diagonal 0-2: six vertices of nine floats, 54 floats a
            // particle.
            for (const int k : {0, 1, 2, 0, 2, 3}) {
                _particleVertices.insert(_particleVertices.end(),
                                         {corners[k].x, corners[k].y, corners[k].z, uvs[k].x,
                                          uvs[k].y, color.r, color.g, color.b, color.a});
            }
        }
        if (_particleVertices.empty()) {
            continue;
        }
        ApplyPassState(GlDrawState::Pass::ParticleQuads);
        _gl.UseProgram(_particleProgram.Id());
        _gl.UniformMatrix4fv(_particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        _gl.BindVertexArray(_particleArray);
        _gl.BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
        _gl.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)),
                       _particleVertices.data(), GL_STREAM_DRAW);
        _gl.DrawArrays(GL_TRIANGLES, 0,
                       static_cast<GLsizei>(_particleVertices.size() / PARTICLE_FLOATS));
        NoteDraw({GlDrawState::Pass::ParticleQuads, 0, GlDrawState::TEXTURE_NONE});
        ++_stats.drawCalls;
        _gl.BindVertexArray(0);
    }
}

// Uploads the pixels once, the first time there is UI to draw. DrawUi calls it before BeginUi,
// which then binds the glyph texture to its proper unit.
void GlRenderDevice::UploadGlyphAtlas() {
    if (_glyphsUploaded || _atlas == nullptr) {
        return;
    }
    _glyphsUploaded = true;
    _gl.BindTexture(GL_TEXTURE_2D, _glyphTexture);
    // Rows are one byte a pixel and tightly packed. With GL's default alignment of 4, a row 1021
    // wide would be read as 1024 bytes and the picture would skew.
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, _atlas->Width(), _atlas->Height(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, _atlas->Pixels().data());
}

void GlRenderDevice::RenderUi(Engine::Runtime& runtime, glm::ivec2 screen) {
    DrawUi(Engine::CollectUiDrawList(runtime), runtime.GetGui().Labels(), screen);
}

// Its draws are added to the last frame's statistics, since only RenderFrame resets them.
void GlRenderDevice::RenderOverlay(const Engine::UiDrawList& items, glm::ivec2 screen) {
    if (!_ready || screen.x <= 0 || screen.y <= 0) {
        return;
    }
    DrawUi(items, {}, screen);
}

void GlRenderDevice::DrawUi(const Engine::UiDrawList& items,
                            const std::vector<Engine::GuiLabel>& labels, glm::ivec2 screen) {
    _ui->Clear();
    for (const Engine::UiDrawItem& item : items.items) {
        _ui->Add(item);
    }
    // Labels are added after the items, so they end up on top: without a depth test, the later
    // triangle covers the earlier.
    for (const Engine::GuiLabel& label : labels) {
        _ui->AddLabel(label);
    }
    const auto& vertices = _ui->Vertices();
    if (vertices.empty()) {
        return;
    }
    UploadGlyphAtlas();
    BeginUi(screen);
    // Fills _uiBuffer, which BeginUi has left bound.
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                   vertices.data(), GL_STREAM_DRAW);
    for (const UiBatch& batch : _ui->Batches()) {
        if (batch.vertexCount == 0) {
            continue;
        }
        const GLuint texture = _textures->Get(batch.image);
        // BeginUi leaves unit 0 active, so this changes the sprite and leaves the glyphs on unit 1
        // alone.
        _gl.BindTexture(GL_TEXTURE_2D, texture != 0 ? texture : _whiteTexture);
        _gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                       static_cast<GLsizei>(batch.vertexCount));
        // The image is read only when a texture was found; a batch without one is noted as drawn
        // with the white texture.
        NoteDraw({GlDrawState::Pass::Ui, 0,
                  texture != 0 ? GlDrawState::SpriteTexture(batch.image->width, batch.image->height)
                               : GlDrawState::TEXTURE_WHITE});
        ++_stats.drawCalls;
        ++_stats.uiBatches;
        _stats.uiTriangles += static_cast<int>(batch.vertexCount / 3);
    }
    _gl.BindVertexArray(0);
}

void GlRenderDevice::BeginUi(glm::ivec2 screen) {
    // The last camera may have left a smaller viewport, or one measured in the scene buffer's
    // pixels.
    _gl.Viewport(0, 0, screen.x, screen.y);
    ApplyPassState(GlDrawState::Pass::Ui);
    _gl.UseProgram(_uiProgram.Id());
    _gl.Uniform2f(_uiScreen, static_cast<float>(screen.x), static_cast<float>(screen.y));
    // Samplers take the number of a texture unit, not a texture's name: sprites on unit 0, glyphs
    // on unit 1.
    _gl.Uniform1i(_uiSprite, 0);
    _gl.Uniform1i(_uiGlyphs, 1);
    _gl.ActiveTexture(GL_TEXTURE1);
    _gl.BindTexture(GL_TEXTURE_2D, _glyphTexture);
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindVertexArray(_uiArray);
    // The array buffer binding is not part of a vertex array, so DrawUi's upload needs it bound
    // explicitly.
    _gl.BindBuffer(GL_ARRAY_BUFFER, _uiBuffer);
}

// Reads the framebuffer that is bound at the time. A device that is not ready, or an empty size,
// gives an image with no pixels.
Engine::PixelImage GlRenderDevice::Capture(glm::ivec2 size) const {
    Engine::PixelImage image;
    if (!_ready || size.x <= 0 || size.y <= 0) {
        return image;
    }
    image.width = size.x;
    image.height = size.y;
    // Widened before multiplying, so that a large size does not overflow int.
    image.pixels.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    _gl.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL reads bottom-up.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in and stops at the middle: with 5 rows, 0 trades with 4 and 1
    // with 3, while row 2 stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* top = &image.pixels[static_cast<std::size_t>(y) * row];
        std::uint8_t* bottom = &image.pixels[static_cast<std::size_t>(size.y - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

}  // namespace Desktop
