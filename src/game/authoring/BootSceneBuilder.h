#pragma once

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Project {

// The boot scene: its root "Boot" with the BootScene, the install-attribution SDK's object and
// the social SDK's controller. It shows nothing; the fader covers its short life.
void BuildBootScene(Engine::Runtime& runtime, Engine::Scene& scene);

}  // namespace Project
