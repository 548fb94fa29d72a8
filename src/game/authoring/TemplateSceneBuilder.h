#pragma once

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Project {

// The template scene "Template": its root with the TemplateScene and a line of text saying
// what a tap does.
void BuildTemplateScene(Engine::Runtime& runtime, Engine::Scene& scene);

}  // namespace Project
