#include "web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "desktop/gl/GlApi.h"
#include "desktop/gl/GlRenderDevice.h"
#include "desktop/openal/OpenAlDevice.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/platform/headless/NullAudioDevice.h"

namespace {

// The vibration API on a device whose pointer is a finger: desktop browsers have the API too,
// with nothing to shake.
EM_JS(int, HasVibrator, (), {
    var coarse =
        typeof window.matchMedia == "function" && window.matchMedia("(pointer: coarse)").matches;
    return typeof navigator.vibrate == "function" && coarse ? 1 : 0;
});

}  // namespace

namespace Web {

namespace {

// The densest drawing buffer the page asks for, in device pixels per CSS pixel. With the scene in
// a buffer of its own what a dense screen still costs is one pass over the drawing buffer (the
// scene's copy, the UI), by the pixel: measured on the browser's software drawing, a phone at 2
// costs 1.33-1.43x a 450x800 window's frame, at 1.75 1.27x, at 1.5 1.17x. 1.75 keeps the text
// nearly as dense as 2 and the frame within 1.3x of the small one.
constexpr double DEFAULT_MAX_PIXEL_RATIO = 1.75;

// The page's own cap (?pixelRatio=N, a positive number) or the default.
double MaxPixelRatio() {
    const double asked = EM_ASM_DOUBLE({ return Module.glassfall.maxPixelRatio(); });
    return asked > 0.0 ? asked : DEFAULT_MAX_PIXEL_RATIO;
}

// The most pixels the page draws its 3D scene at: those of a 450x800 window. A denser drawing
// buffer (a phone at pixel ratio 1.75 draws 683x1477) gets the scene drawn at a whole fraction of
// it (342x739) and copied up, and only the UI at the buffer's full size: the browser's software
// drawing costs by the pixel.
constexpr int DEFAULT_SCENE_PIXEL_BUDGET = 450 * 800;

// The page's own budget (?scenePixels=N, 0 for none) or the default.
int ScenePixelBudget() {
    const int asked = EM_ASM_INT({ return Module.glassfall.scenePixels(); });
    return asked >= 0 ? asked : DEFAULT_SCENE_PIXEL_BUDGET;
}

// What navigator.vibrate gets for "the device's default length": the browser has none.
constexpr int DEFAULT_VIBRATION_MILLISECONDS = 400;

// The renderer looks its GL entry points up by name; here they are emscripten's own functions,
// so only the ones the renderer names are linked.
void* LoadGl(const char* name) {
// One name test for each listed function: an entry X compares the name with "glX" and returns the
// address of glX. A name outside the list falls through to null.
#define GLASSFALL_GL_LOOKUP(type, function)            \
    if (std::strcmp(name, "gl" #function) == 0) {      \
        return reinterpret_cast<void*>(&gl##function); \
    }
    GLASSFALL_GL_FUNCTIONS(GLASSFALL_GL_LOOKUP)
#undef GLASSFALL_GL_LOOKUP
    return nullptr;
}

// Where the page's canvas starts in the viewport, in CSS pixels.
glm::vec2 CanvasOrigin() {
    // Asked anew at each call, since scrolling or a new layout can move the canvas.
    const double left = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; });
    const double top = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; });
    return {static_cast<float>(left), static_cast<float>(top)};
}

WebPlatform* Self(void* userData) {
    return static_cast<WebPlatform*>(userData);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
    WebInput& input = Self(userData)->Input();
    // The event also lists fingers that did not change, and several can change at once, so each
    // changed one is handed on by its own identifier.
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        const glm::vec2 point(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.TouchDown(touch.identifier, point);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.TouchMove(touch.identifier, point);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                input.TouchUp(touch.identifier, point, false);
                break;
            default:
                // Of the types registered for this callback, touchcancel is the one left.
                input.TouchUp(touch.identifier, point, true);
                break;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

// The button goes down on the canvas, but moves and lifts are heard on the whole window, so a
// press released beyond the canvas still ends. The canvas's events come relative to it, the
// window's relative to the viewport.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
    WebInput& input = Self(userData)->Input();
    glm::vec2 point(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) {
        // A window point of (120, 80) with the canvas at (20, 30) becomes (100, 50), in the same
        // space as the press that began on the canvas.
        point -= CanvasOrigin();
    }
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            input.MouseDown(event->button, point);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            input.MouseUp(event->button, point);
            break;
        default:
            input.MouseMove(point);
            break;
    }
    return EM_TRUE;
}

EM_BOOL OnWindowResize(int, const EmscriptenUiEvent*, void* userData) {
    Self(userData)->OnResize();
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* userData) {
    Self(userData)->OnResize();
    return EM_FALSE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
    Self(userData)->OnVisibility(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnContextEvent(int type, const void*, void* userData) {
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        Self(userData)->OnContextLost();
    } else {
        Self(userData)->OnContextRestored();
    }
    return EM_TRUE;  // a lost context is only given back when its loss was handled
}

}  // namespace

// GL comes first: when it fails, error is set and null returned before a window handler has been
// given a pointer to the platform.
std::unique_ptr<WebPlatform> WebPlatform::Create(const char* canvasSelector, std::string& error) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform());
    platform->_canvas = canvasSelector;
    if (!platform->StartGl(error)) {
        return nullptr;
    }
    // This may be null, and GetAudioDevice then falls back to a silent device.
    platform->_openAl = Desktop::OpenAlDevice::Open();
    platform->_touchSupported =
        EM_ASM_INT({ return ('ontouchstart' in window) || navigator.maxTouchPoints > 0; }) != 0;
    // Returning the unique_ptr does not move the object itself, so the callbacks can keep this
    // address.
    void* self = platform.get();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, &OnWindowResize);
    emscripten_set_orientationchange_callback(self, EM_FALSE, &OnOrientation);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, &OnVisibilityChange);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, &OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, &OnMouse);
    platform->RefreshSize();
    return platform;
}

WebPlatform::~WebPlatform() {
    // The renderer goes while its context still exists. _context is 0 when there is none to
    // destroy.
    _renderer.reset();
    _openAl.reset();
    if (_context > 0) {
        emscripten_webgl_destroy_context(_context);
    }
}

bool WebPlatform::StartGl(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(_canvas.c_str(), &attributes);
    if (context <= 0) {
        error = fmt::format("no WebGL 2 context on {} ({})", _canvas, context);
        return false;
    }
    _context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    _renderer = std::make_unique<Desktop::GlRenderDevice>(&LoadGl, true);
    if (!_renderer->Ready()) {
        error = "the GL renderer cannot start on WebGL 2 (see the log)";
        return false;
    }
    _renderer->SetScenePixelBudget(ScenePixelBudget());
    // A new context drops every handler on its canvas, so they are set with each one.
    const char* canvas = _canvas.c_str();
    void* self = this;
    emscripten_set_touchstart_callback(canvas, self, EM_FALSE, &OnTouch);
    emscripten_set_touchmove_callback(canvas, self, EM_FALSE, &OnTouch);
    emscripten_set_touchend_callback(canvas, self, EM_FALSE, &OnTouch);
    emscripten_set_touchcancel_callback(canvas, self, EM_FALSE, &OnTouch);
    emscripten_set_mousedown_callback(canvas, self, EM_FALSE, &OnMouse);
    emscripten_set_webglcontextlost_callback(
        canvas, self, EM_FALSE, reinterpret_cast<em_webgl_context_callback>(&OnContextEvent));
    emscripten_set_webglcontextrestored_callback(
        canvas, self, EM_FALSE, reinterpret_cast<em_webgl_context_callback>(&OnContextEvent));
    return true;
}

std::string WebPlatform::Describe() const {
    const Desktop::GlApi& gl = _renderer->Gl();
    auto text = [&gl](GLenum name) {
        // GetString can return null, for instance on a lost context, and a std::string must not be
        // built from null.
        const auto* value = reinterpret_cast<const char*>(gl.GetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    return fmt::format("{} on {}", text(GL_VERSION), text(GL_RENDERER));
}

void WebPlatform::RefreshSize() {
    _resizePending = false;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), MaxPixelRatio());
    _pixelRatio = static_cast<float>(ratio > 0.0 ? ratio : 1.0);
    const glm::ivec2 drawable(static_cast<int>(std::lround(cssWidth * _pixelRatio)),
                              static_cast<int>(std::lround(cssHeight * _pixelRatio)));
    if (drawable != _drawable && drawable.x > 0 && drawable.y > 0) {
        emscripten_set_canvas_element_size(_canvas.c_str(), drawable.x, drawable.y);
        _drawable = drawable;
    }
    _input.SetPixelRatio(_pixelRatio);
    const bool wide = EM_ASM_INT({ return window.innerWidth > window.innerHeight ? 1 : 0; }) != 0;
    SetSideways(_touchSupported && wide);
}

void WebPlatform::SetSideways(bool sideways) {
    if (sideways == _sideways) {
        return;
    }
    _sideways = sideways;
    EM_ASM(
        {
            if (Module.glassfall && Module.glassfall.showUpright) {
                Module.glassfall.showUpright($0 != 0);
            }
        },
        sideways ? 1 : 0);
    if (sideways) {
        _pauseToDeliver = true;
    } else if (!_hidden && !_contextLost) {
        _pauseToDeliver = false;
    }
}

Engine::RenderDevice& WebPlatform::GetRenderDevice() {
    // A rebuild in PollEvents replaces the renderer, so a reference must not be kept across that
    // call.
    return *_renderer;
}

Engine::AudioDevice& WebPlatform::GetAudioDevice() {
    if (_openAl != nullptr) {
        return *_openAl;
    }
    // Made on first need and then kept, so later calls return the same device.
    if (_silence == nullptr) {
        _silence = std::make_unique<Engine::NullAudioDevice>();
    }
    return *_silence;
}

bool WebPlatform::CanVibrate() const {
    return HasVibrator() != 0;
}

void WebPlatform::Share(const std::string& text) {
    EM_ASM({ Module.glassfall.share(UTF8ToString($0)); }, text.c_str());
}

void WebPlatform::Vibrate(int milliseconds) {
    // With no switch set, vibration counts as on.
    if (_vibrationOn && !_vibrationOn()) {
        return;
    }
    const int length = milliseconds > 0 ? milliseconds : DEFAULT_VIBRATION_MILLISECONDS;
    EM_ASM(
        {
            if (navigator.vibrate) {
                navigator.vibrate($0);
            }
        },
        length);
}

void WebPlatform::Pause(bool paused) {
    // Without a runtime the call is dropped and _paused keeps its value, so the same request can
    // still take effect later.
    if (paused == _paused || _runtime == nullptr) {
        return;
    }
    _paused = paused;
    if (paused) {
        // The finger is let go on both sides. CancelAll may queue a cancel event, which Take
        // throws away because the runtime's own input is canceled directly; left in the queue, it
        // would reach the runtime again at a later poll.
        _input.CancelAll();
        _input.Take();
        _runtime->GetInput().CancelAll();
    }
    _runtime->SetPaused(paused);
}

void WebPlatform::OnVisibility(bool hidden) {
    if (hidden == _hidden) {
        return;
    }
    _hidden = hidden;
    if (hidden) {
        // The browser runs no more frames for a hidden page: pause (the game saves) right now.
        _pauseToDeliver.reset();
        Pause(true);
        if (_onHidden) {
            _onHidden();
        }
    } else if (!_contextLost && !_sideways) {
        _pauseToDeliver = false;
    }
}

void WebPlatform::OnContextLost() {
    Engine::LogWarning("The WebGL context was lost; the game waits for it");
    _contextLost = true;
    // A resume still waiting would undo this pause at the next poll.
    _pauseToDeliver.reset();
    Pause(true);
}

void WebPlatform::OnContextRestored() {
    Engine::LogInfo("The WebGL context is back; rebuilding the GL resources");
    _contextLost = false;
    _rebuildGl = true;
    if (!_hidden && !_sideways) {
        _pauseToDeliver = false;
    }
}

void WebPlatform::PollEvents(Engine::Runtime& runtime) {
    _runtime = &runtime;
    if (_rebuildGl) {
        _rebuildGl = false;
        // Every GL object died with the old context: the renderer and its caches start over on a
        // new one (the fonts and meshes are uploaded again as they are drawn).
        emscripten_webgl_make_context_current(_context);
        _renderer.reset();
        emscripten_webgl_destroy_context(_context);
        _context = 0;
        std::string error;
        if (!StartGl(error)) {
            Engine::LogError("The WebGL context cannot be rebuilt: {}", error);
            _contextLost = true;
            return;
        }
    }
    if (_resizePending) {
        RefreshSize();
    }
    if (_tracedSideways != _sideways) {
        _tracedSideways = _sideways;
        runtime.GetTrace().Emit("orientation", {{"upright", !_sideways}});
    }
    for (const Engine::InputEvent& event : _input.Take()) {
        runtime.GetInput().Push(event);
    }
    if (_pauseToDeliver) {
        const bool paused = *_pauseToDeliver;
        _pauseToDeliver.reset();
        Pause(paused);
    }
}

}  // namespace Web
