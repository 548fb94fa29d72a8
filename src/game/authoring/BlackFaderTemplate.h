#pragma once

namespace Engine {
class Runtime;
class SceneObject;
}  // namespace Engine

namespace Project {

// Drawn above every other canvas.
inline constexpr int BLACK_FADER_SORTING_ORDER = 32767;

// The fader "BlackFader": its own canvas, drawn above everything, with one full-screen black
// image wired to its Transition. The image starts disabled and clear; the first Show turns it on.
Engine::SceneObject* BuildBlackFader(Engine::Runtime& runtime, Engine::SceneObject* parent);

}  // namespace Project
