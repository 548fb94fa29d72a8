#pragma once

#include "game/app/SceneBase.h"

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Project {

// A stand-in for the match scene, deliberately minimal: it exists so that start-up has its
// "Ingame" to change to. Its Load only takes the loading screen away. The in-game scene with the
// board, the enemies and the views replaces it, and this file goes.
class IngamePlaceholderScene : public SceneBase {
public:
    Engine::Sequence Load() override;
};

// The scene "Ingame" as it stands for now: its root with the placeholder and nothing else.
void BuildIngamePlaceholderScene(Engine::Runtime& runtime, Engine::Scene& scene);

}  // namespace Project
