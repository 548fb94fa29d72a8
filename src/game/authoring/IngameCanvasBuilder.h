#pragma once

namespace Engine {
class Camera;
class Runtime;
class SceneObject;
}  // namespace Engine

namespace Project {

class IngameView;

// The in-game UI under `parent`: a canvas with the home view (title logo and a full-screen
// background button), the playing view (six bullet icons and the target marker), the clear view
// and the lose view, each a full-screen button with its texts. `clearResultEffect` is the
// stage-clear effect the clear layout shows; `gameCamera` goes to the playing view.
IngameView* BuildIngameCanvas(Engine::Runtime& runtime, Engine::SceneObject* parent,
                              Engine::Camera* gameCamera, Engine::SceneObject* clearResultEffect);

}  // namespace Project
