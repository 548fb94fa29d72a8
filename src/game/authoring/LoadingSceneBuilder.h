#pragma once

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Project {

// Above the game's canvases, below the fader.
inline constexpr int LOADING_SORTING_ORDER = 1000;

// The loading screen "Loading": a dark full-screen background, the word "Loading" in the middle
// and a row of three dots under it that light one after the other.
void BuildLoadingScene(Engine::Runtime& runtime, Engine::Scene& scene);

}  // namespace Project
