#pragma once

namespace Engine {
class Runtime;
class SceneObject;
}  // namespace Engine

namespace Project {

class BoardSelectView;
class LessonView;
class PauseMenuView;

// The views that lie over the others on the in-game canvas, each over the whole screen so that no
// tap reaches what is under it: the board select, the pause menu and the first-play lesson.
BoardSelectView* BuildBoardSelectView(Engine::Runtime& runtime, Engine::SceneObject* canvas);
PauseMenuView* BuildPauseMenuView(Engine::Runtime& runtime, Engine::SceneObject* canvas);
LessonView* BuildLessonView(Engine::Runtime& runtime, Engine::SceneObject* canvas);

}  // namespace Project
