#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

// Registers every effect template of the game with the engine's resources, under the paths the
// effect manager builds from the effect ids. Call once per runtime, before the first effect
// loads.
void RegisterEffectTemplates(Engine::Runtime& runtime);

}  // namespace Project
