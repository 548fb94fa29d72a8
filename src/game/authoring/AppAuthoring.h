#pragma once

namespace Engine {
class Runtime;
}

namespace Project {

// Registers everything the app is authored with: the effect templates, the fader and tile
// templates and the scenes "Boot", "Loading", "Template" and "Ingame". Once per runtime, before
// the first scene opens; the app opens "Boot" first.
void RegisterAppAuthoring(Engine::Runtime& runtime);

}  // namespace Project
