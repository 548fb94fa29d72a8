#pragma once

namespace Engine {
class Runtime;
class SceneObject;
}  // namespace Engine

namespace Project {

class Gun;

// The player's gun under `parent` (the game camera): a small dark model pointing along its
// local +z with the muzzle spark at the barrel's end, placed at the bottom centre of the view.
Gun* BuildGun(Engine::Runtime& runtime, Engine::SceneObject* parent);

}  // namespace Project
