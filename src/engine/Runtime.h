#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Application.h"
#include "engine/ComponentPassList.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneSystem.h"
#include "engine/SequenceScheduler.h"
#include "engine/Time.h"
#include "engine/Trace.h"

namespace Engine {

class AudioSystem;
class Component;
class Gui;
class Physics;
class Platform;
class SceneObject;

// The per-frame hooks a component may leave empty.
enum class PassHook { Update, LateUpdate, Gui };

struct RuntimeOptions {
    std::filesystem::path dataPath;     // empty: Application::DefaultDataPath()
    std::filesystem::path assetsPath;   // empty: Resources::DefaultAssetsRoot()
    std::optional<std::uint64_t> seed;  // empty: seeded from the system
    bool echoLogToStderr = true;
};

// The engine: owns every subsystem and runs the frames. One runtime exists at a time; it is
// reachable as Runtime::Instance() for code that has no scene object at hand (logging, tools).
//
// A frame, in order: platform events -> input -> pending scene loads and unloads -> Start and
// Update of active components -> sequences -> LateUpdate -> deferred destroys -> OnGUI -> render
// -> present.
class Runtime {
public:
    explicit Runtime(Platform& platform, RuntimeOptions options = {});
    // Destroys the scenes if DestroyScenes has not.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Instance();

    Platform& GetPlatform() { return _platform; }
    Log& GetLog() { return _log; }
    Trace& GetTrace() { return _trace; }
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Random& GetRandom() { return _random; }
    Input& GetInput() { return _input; }
    SequenceScheduler& GetSequences() { return _sequences; }
    SceneSystem& GetScenes() { return _scenes; }
    Resources& GetResources() { return _resources; }
    Application& GetApplication() { return _application; }
    Preferences& GetPreferences() { return _preferences; }
    Physics& GetPhysics() { return *_physics; }
    Gui& GetGui() { return *_gui; }
    AudioSystem& GetAudio() { return *_audio; }
    glm::ivec2 ScreenSize() const;

    // Runs one game frame that lasted `realDelta` seconds and returns true, or, while the app is
    // paused, only polls the platform (so that the resume arrives) and returns false: a paused
    // app runs no game frame and no game time passes. The first frame after a resume is as long
    // as the last frame before the pause, never the paused span. While the pause is only held by
    // the game (the app in the foreground), a paused step also takes input, runs the
    // PausedUpdate of the components that asked for it (RunWhilePaused) and draws the frame as
    // it stands, so a pause menu works over the frozen game.
    bool Step(double realDelta);
    // Runs one displayed frame that lasted `realDelta` seconds, as the runners do: a frame longer
    // than 1/60 s runs the game as equal sub-steps of at most 1/60 s (Time::SubStepsOf), each a
    // game frame of its own (input, scenes, updates, sequences, destroys), and is drawn once after
    // the last one, so the game's pace does not follow the frame rate. Up to 1/60 s it is Step.
    bool StepFrame(double realDelta);

    // A new object under `parent`, or at the top of the scene being built or the active scene.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Ends the run's world at once: every sequence stops and every scene, the persistent one
    // too, is destroyed, its components' OnDestroy called. What they say as they go reaches
    // whoever listens to the log and the trace now, while those are still there (the runners end
    // a run this way before they stop listening). For the end of a run: no scene is left to
    // step, and a second call does nothing.
    void DestroyScenes();
    // Destruction is deferred to the end of the frame; until then the target still works.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // The app goes to the background (true) or comes back (false); every awake component of an
    // active object hears OnApplicationPause. Touches in progress are canceled on the way out,
    // and input that arrives while paused is dropped.
    void SetPaused(bool paused);
    // The game holds the app paused (true) or lets go (false): the same pause as the background,
    // heard by OnApplicationPause alike, but the app stays in the foreground and a paused step
    // still takes input for the components that run while paused. The app runs again only once
    // neither the platform nor the game holds it.
    void HoldPause(bool held);
    // `component` gets PausedUpdate in every step the game holds the pause in the foreground,
    // while it is active and enabled, until it is destroyed.
    void RunWhilePaused(Component& component);

    std::size_t LiveComponentCount() const { return _liveComponents; }

    // While one lives, new components wait for their Awake until the outermost scope ends, so a
    // template or scene builder can wire fields first.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Runtime& runtime);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Runtime& _runtime;
    };

    // Engine-internal hooks.
    void OnComponentAdded(Component& component);
    void OnComponentActivated(Component& component);
    void OnComponentDeactivated(Component& component);
    // The component's enabled, awake or started flag, or its object's activity, changed.
    void OnComponentStateChanged(Component& component);
    // The pass just called the component's empty hook: it has none of its own there.
    void OnPassHookMissing(Component& component, PassHook hook);
    void DestroySceneObjects(Scene& scene);

private:
    template <class Hook>
    void Invoke(Component& component, const char* hookName, Hook&& hook);
    void AwakeComponent(Component& component);
    void FlushPendingAwake();
    // Step (one game frame) and StepFrame (as many as SubStepsOf says: subSteps 0).
    bool RunFrame(double realDelta, int subSteps);
    void RunStartPass();
    void RunUpdatePass();
    void RunLateUpdatePass();
    void RunGuiPass();
    // A step while the game holds the pause: input, PausedUpdate, the frozen frame drawn.
    void RunHeldStep();
    // Applies the platform's and the game's pause to the app as one.
    void ApplyPause();
    void ProcessDestroys();
    void CompactRegistry();
    void FinalizeTree(SceneObject& object);
    void FinalizeComponent(Component& component);

    Platform& _platform;
    Runtime* _previousInstance = nullptr;
    Log _log;
    Trace _trace;
    Time _time;
    Random _random;
    Input _input;
    Application _application;
    Preferences _preferences;
    SequenceScheduler _sequences;
    Resources _resources;
    std::unique_ptr<Physics> _physics;
    std::unique_ptr<Gui> _gui;
    std::unique_ptr<AudioSystem> _audio;
    SceneSystem _scenes;

    std::vector<Component*> _components;  // every live component in creation order; null = gone
    std::size_t _liveComponents = 0;
    // Each pass walks only the components it may call, in the registry's order.
    ComponentPassList _startPending;
    ComponentPassList _updateList;
    ComponentPassList _lateUpdateList;
    ComponentPassList _guiList;
    std::vector<Handle<Component>> _pendingAwake;
    std::vector<Handle<Component>> _runWhilePaused;
    int _constructionDepth = 0;
    bool _resumedSinceLastFrame = false;
    // The last frame's whole step (all its sub-steps), for the frame after a resume.
    double _lastFrameDelta = 0.0;
    std::vector<Handle<SceneObject>> _destroyObjects;
    std::vector<Handle<Component>> _destroyComponents;
};

}  // namespace Engine
