/*
 * Runs the game frame by frame and owns the life cycle of its components. A frame polls the
 * platform, runs one or more sub-steps (input, scenes, Start, Update, sequences, LateUpdate,
 * destruction), then draws once. Components register on being added and move through Awake and
 * Start by flags that the pass lists filter on. Destruction is only requested during a step and
 * carried out at its end, so pointers stay valid while the passes run. Hooks are called through
 * Invoke, which keeps one component's exception from stopping the others.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <exception>
#include <random>

#include "engine/Component.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Gui.h"

namespace Engine {

namespace {
// A new runtime takes this over and hands it back to the previous one when destroyed, so
// overlapping runtimes must go in the reverse order of their creation.
Runtime* s_instance = nullptr;

// Joins two 32-bit draws into one 64-bit seed, one in the high half and one in the low.
std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Takes the fallback as a function so that it runs only when the path is empty.
std::filesystem::path OrDefault(const std::filesystem::path& path,
                                std::filesystem::path (*fallback)()) {
    return path.empty() ? fallback() : path;
}
}  // namespace

Runtime* Runtime::Instance() {
    return s_instance;
}

// Each pass list is given the Component member that serves as its slot, so one component can be in
// all four lists at once. Instance() changes only in the body: while the members are being built
// it still returns the earlier runtime.
Runtime::Runtime(Platform& platform, RuntimeOptions options)
    : _platform(platform),
      _previousInstance(s_instance),
      _random(options.seed.value_or(SystemSeed())),
      _application(OrDefault(options.dataPath, &Application::DefaultDataPath)),
      _preferences(_application.PersistentDataPath() / "EnginePrefs.json"),
      _sequences(_time),
      _resources(*this),
      _physics(std::make_unique<Physics>()),
      _gui(std::make_unique<Gui>()),
      _audio(std::make_unique<AudioSystem>(platform.GetAudioDevice())),
      _scenes(*this),
      _startPending(&Component::_startSlot),
      _updateList(&Component::_updateSlot, &Component::_updateHeld),
      _lateUpdateList(&Component::_lateUpdateSlot),
      _guiList(&Component::_guiSlot) {
    s_instance = this;
    _log.SetEchoToStderr(options.echoLogToStderr);
    _resources.SetAssetsRoot(OrDefault(options.assetsPath, &Resources::DefaultAssetsRoot));
    _input.SetTouchSupported(platform.TouchSupported());
    if (!_application.DataFolderProblem().empty()) {
        _log.Write(LogLevel::Error, _application.DataFolderProblem());
    }
}

Runtime::~Runtime() {
    // Done while Instance() still returns this runtime, so OnDestroy hooks that ask for it get the
    // right one.
    DestroyScenes();
    s_instance = _previousInstance;
}

void Runtime::DestroyScenes() {
    // Sequences first: their frames refer to components that are about to go.
    _sequences.StopAll();
    _scenes.DestroyAll();
    // Again, for sequences that OnDestroy hooks started while the scenes went.
    _sequences.StopAll();
}

glm::ivec2 Runtime::ScreenSize() const {
    return _platform.ScreenSize();
}

// One sub-step, however long the delta.
bool Runtime::Step(double realDelta) {
    return RunFrame(realDelta, 1);
}

// Zero asks RunFrame to work out the number of sub-steps from the clamped delta.
bool Runtime::StepFrame(double realDelta) {
    return RunFrame(realDelta, 0);
}

bool Runtime::RunFrame(double realDelta, int subSteps) {
    // Events first: a pause that arrives now stops the app before this frame starts, and a
    // resume lets it run. What the poll emits carries the clock of the last frame that ran.
    _platform.PollEvents(*this);
    if (_application._paused) {
        // Held by the game but still in the foreground: the screen and the chosen components stay
        // alive. When the platform paused the app, nothing runs or draws.
        if (!_application._pausedByPlatform) {
            RunHeldStep();
        }
        return false;
    }
    if (_resumedSinceLastFrame) {
        // The wall clock went on while the app was away; the game goes on as if it had not.
        realDelta = _lastFrameDelta;
        _resumedSinceLastFrame = false;
    }
    const double frameDelta = Time::ClampFrameDelta(realDelta);
    _lastFrameDelta = frameDelta;
    if (subSteps <= 0) {
        subSteps = Time::SubStepsOf(frameDelta);
    }
    // Each sub-step is a full game step with its own clock tick and input phases: a delta of 0.03
    // in three sub-steps gives three steps of 0.01. OnGUI and drawing come once, after the last.
    for (int step = 0; step < subSteps; ++step) {
        _time.BeginFrame(frameDelta / subSteps);
        _trace.SetClock(_time.FrameCount(), _time.UnscaledTime());
        _input.SetTouchSupported(_platform.TouchSupported());
        _input.BeginFrame();
        // The order matters: objects of a scene that comes in here can Start and Update in this
        // same step, sequences resume on what Update left, and LateUpdate sees the result of both.
        // Destruction is last, so an object destroyed in Update is still in memory for LateUpdate.
        _scenes.ProcessPending();
        RunStartPass();
        RunUpdatePass();
        _sequences.ResumeReady();
        RunLateUpdatePass();
        ProcessDestroys();
        if (_application._quitRequested) {
            break;  // the rest of the frame would run a game that has ended
        }
    }
    RunGuiPass();
    _platform.GetRenderDevice().RenderFrame(*this);
    _platform.Present();
    return true;
}

// The parent, or the scene for a root, owns the new object; the returned pointer is only borrowed.
// A child takes over its parent's scene and active state, which decides whether components added
// to it wake at once.
SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    if (parent != nullptr) {
        raw->_parent = parent;
        raw->_scene = parent->_scene;
        raw->_activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(object));
    } else {
        Scene& scene = _scenes.PlacementScene();
        raw->_scene = &scene;
        scene._roots.push_back(std::move(object));
    }
    return raw;
}

// Only marks and queues the object; ProcessDestroys frees it. The mark keeps a second request from
// queueing it twice.
void Runtime::Destroy(SceneObject* object) {
    if (object == nullptr || object->_destroyRequested) {
        return;
    }
    object->_destroyRequested = true;
    _destroyObjects.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (component == nullptr || component->_destroyRequested) {
        return;
    }
    component->_destroyRequested = true;
    _destroyComponents.emplace_back(component);
}

// The frame of a held pause: input phases advance so a pause menu can be used, but the clock, the
// scenes and the normal passes stand still. Only components registered through RunWhilePaused are
// called.
void Runtime::RunHeldStep() {
    _input.SetTouchSupported(_platform.TouchSupported());
    _input.BeginFrame();
    std::erase_if(_runWhilePaused, [](const Handle<Component>& handle) { return !handle; });
    // A copy: a PausedUpdate may let go of the pause or ask for more components.
    const std::vector<Handle<Component>> components = _runWhilePaused;
    for (const Handle<Component>& handle : components) {
        Component* component = handle.Get();
        // The pause flags are checked again for each component: once a PausedUpdate ends the
        // pause, the rest are not called.
        if (component != nullptr && component->_awake && component->IsActiveAndEnabled() &&
            _application._paused && !_application._pausedByPlatform) {
            Invoke(*component, "PausedUpdate", [](Component& c) { c.PausedUpdate(); });
        }
    }
    _platform.GetRenderDevice().RenderFrame(*this);
    _platform.Present();
}

// Registers a component once, however often it asks. RunHeldStep drops the entry when the
// component is gone.
void Runtime::RunWhilePaused(Component& component) {
    const Handle<Component> handle(&component);
    if (std::find(_runWhilePaused.begin(), _runWhilePaused.end(), handle) ==
        _runWhilePaused.end()) {
        _runWhilePaused.push_back(handle);
    }
}

// The platform's side of pausing. The listener hears each call, even one that changes nothing.
void Runtime::SetPaused(bool paused) {
    if (PlatformEventListener* listener = _input.EventListener()) {
        listener->OnPause(paused);
    }
    _application._pausedByPlatform = paused;
    ApplyPause();
}

// The game's side of pausing, kept apart from the platform's. If the game holds a pause and the
// app goes away and returns, the app stays paused until the hold ends, and components hear of one
// pause and one resume.
void Runtime::HoldPause(bool held) {
    _application._pauseHeld = held;
    ApplyPause();
}

void Runtime::ApplyPause() {
    // Input waits only while the app is away; a pause held in the foreground still takes it.
    _input.SetAcceptingEvents(!_application._pausedByPlatform);
    const bool paused = _application._pausedByPlatform || _application._pauseHeld;
    if (_application._paused == paused) {
        return;
    }
    _application._paused = paused;
    if (paused) {
        _input.CancelAll();
    } else {
        // Makes the next frame reuse the last frame's delta instead of the time spent paused.
        _resumedSinceLastFrame = true;
    }
    _trace.Emit("app", {{"paused", paused}});
    // The count is fixed first, so components added by a hook are not told. Indexing survives the
    // registry growing meanwhile; null entries are finalized components.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component != nullptr && component->_awake && component->IsActiveAndEnabled()) {
            Invoke(*component, "OnApplicationPause",
                   [paused](Component& c) { c.OnApplicationPause(paused); });
        }
    }
}

// Logs what a hook throws and carries on with the caller's loop. The component must outlive its
// hook, since the handlers read its object's name.
template <class Hook>
void Runtime::Invoke(Component& component, const char* hookName, Hook&& hook) {
    try {
        hook(component);
    } catch (const std::exception& error) {
        LogError("Exception in {} of '{}': {}", hookName, component.Object().Name(), error.what());
    } catch (...) {
        LogError("Unknown exception in {} of '{}'", hookName, component.Object().Name());
    }
}

// Registers the component and attaches it before Awake can run. In a construction scope Awake
// waits for the scope to close; on an inactive object it waits for OnComponentActivated.
void Runtime::OnComponentAdded(Component& component) {
    component._registryIndex = static_cast<int>(_components.size());
    _components.push_back(&component);
    ++_liveComponents;
    _startPending.Add(component);
    _updateList.Add(component);
    _lateUpdateList.Add(component);
    _guiList.Add(component);
    component.OnAttach();
    if (_constructionDepth > 0) {
        _pendingAwake.emplace_back(&component);
    } else if (component.Object().ActiveInHierarchy()) {
        AwakeComponent(component);
    }
}

// Awake runs once in a component's life, so activating it again does nothing here.
void Runtime::OnComponentActivated(Component& component) {
    if (component._awake) {
        return;
    }
    if (_constructionDepth > 0) {
        _pendingAwake.emplace_back(&component);
    } else {
        AwakeComponent(component);
    }
}

// The sequences are stopped, not suspended: OnComponentActivated does not bring them back.
void Runtime::OnComponentDeactivated(Component& component) {
    _sequences.StopAllOf(&component);
}

// Needed after a change to _awake or _started, because the passes select components by those
// states.
void Runtime::OnComponentStateChanged(Component& component) {
    _startPending.Refresh(component);
    _updateList.Refresh(component);
    _lateUpdateList.Refresh(component);
    _guiList.Refresh(component);
}

void Runtime::OnPassHookMissing(Component& component, PassHook hook) {
    // Taken out while the pass walks the list: the walk skips the hole.
    switch (hook) {
        case PassHook::Update:
            _updateList.Remove(component);
            break;
        case PassHook::LateUpdate:
            _lateUpdateList.Remove(component);
            break;
        case PassHook::Gui:
            _guiList.Remove(component);
            break;
    }
}

void Runtime::AwakeComponent(Component& component) {
    // Set before the hook runs, so an Awake that throws or activates its own object again is not
    // repeated.
    component._awake = true;
    OnComponentStateChanged(component);
    Invoke(component, "Awake", [](Component& c) { c.Awake(); });
}

Runtime::ConstructionScope::ConstructionScope(Runtime& runtime) : _runtime(runtime) {
    ++_runtime._constructionDepth;
}

Runtime::ConstructionScope::~ConstructionScope() {
    // Only the outermost scope wakes the queue. Invoke contains what Awake throws, which must not
    // escape a destructor.
    if (--_runtime._constructionDepth == 0) {
        _runtime.FlushPendingAwake();
    }
}

void Runtime::FlushPendingAwake() {
    // Awake may build more objects; those join the queue and wake in the same flush.
    for (std::size_t i = 0; i < _pendingAwake.size(); ++i) {
        Component* component = _pendingAwake[i].Get();
        // A scope that closes inside an Awake flushes the whole queue from the start and clears
        // it; the outer loop then finds size 0 and ends. The _awake test keeps components from
        // waking twice, and those on inactive objects are left for OnComponentActivated.
        if (component != nullptr && !component->_awake && component->Object().ActiveInHierarchy()) {
            AwakeComponent(*component);
        }
    }
    _pendingAwake.clear();
}

// Each pass calls the components that are enabled on an object active in the hierarchy and have
// got far enough: Start and OnGUI need Awake done, Update and LateUpdate need Start done.
void Runtime::RunStartPass() {
    _startPending.ForEach(ComponentPassList::LIVE | ComponentPassList::AWAKE,
                          [this](Component& component) {
                              // Marked and taken off the list before the call, so Start runs once
                              // even if it throws. The Update pass of the same step already
                              // includes the component.
                              component._started = true;
                              _startPending.Remove(component);
                              OnComponentStateChanged(component);
                              Invoke(component, "Start", [](Component& c) { c.Start(); });
                          });
}

void Runtime::RunUpdatePass() {
    _updateList.ForEach(ComponentPassList::LIVE | ComponentPassList::STARTED,
                        [this](Component& component) {
                            Invoke(component, "Update", [](Component& c) { c.Update(); });
                        });
}

void Runtime::RunLateUpdatePass() {
    _lateUpdateList.ForEach(
        ComponentPassList::LIVE | ComponentPassList::STARTED, [this](Component& component) {
            Invoke(component, "LateUpdate", [](Component& c) { c.LateUpdate(); });
        });
}

void Runtime::RunGuiPass() {
    // The GUI reads the input as the last sub-step left it.
    _gui->BeginFrame(_input);
    _guiList.ForEach(ComponentPassList::LIVE | ComponentPassList::AWAKE,
                     [this](Component& component) {
                         Invoke(component, "OnGUI", [](Component& c) { c.OnGUI(); });
                     });
}

// Ends a component's part in the runtime without freeing it. OnDestroy comes first, while the
// component is still registered, and only if Awake was reached; the sequences are stopped
// afterwards, so any that OnDestroy started end too.
void Runtime::FinalizeComponent(Component& component) {
    if (component._registryIndex < 0) {
        return;  // already finalized
    }
    if (component._awake) {
        Invoke(component, "OnDestroy", [](Component& c) { c.OnDestroy(); });
    }
    _sequences.StopAllOf(&component);
    _sequences.ReleaseOwner(component);
    component.OnDetach();
    // Leaves a hole instead of shifting the entries, which would make the other components'
    // indices wrong. CompactRegistry closes it.
    _components[static_cast<std::size_t>(component._registryIndex)] = nullptr;
    component._registryIndex = -1;
    --_liveComponents;
    _startPending.Remove(component);
    _updateList.Remove(component);
    _lateUpdateList.Remove(component);
    _guiList.Remove(component);
}

// Parents are finalized before their children. The loops use indices and read the size each time
// because an OnDestroy may add to these vectors.
void Runtime::FinalizeTree(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        FinalizeComponent(*object._components[i]);
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) {
        FinalizeTree(*object._children[i]);
    }
}

void Runtime::ProcessDestroys() {
    // OnDestroy may ask for more destruction; keep going until nothing is pending.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        // Moved out so that requests made by OnDestroy land in an empty list and are handled in
        // the next round.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (const auto& handle : components) {
            if (Component* component = handle.Get()) {
                FinalizeComponent(*component);
                // Takes ownership from the object; the component is freed at the end of this
                // block.
                std::unique_ptr<Component> owned = component->Object().ReleaseComponent(component);
            }
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (const auto& handle : objects) {
            // A child queued along with its parent may already have been freed with it, in which
            // case the handle is empty.
            if (SceneObject* object = handle.Get()) {
                FinalizeTree(*object);
                std::unique_ptr<SceneObject> owned = object->DetachFromOwner();
            }
        }
    }
    CompactRegistry();
}

void Runtime::DestroySceneObjects(Scene& scene) {
    // All hooks run before anything is freed, so an OnDestroy can still reach the scene's other
    // objects.
    for (std::size_t i = 0; i < scene._roots.size(); ++i) {
        FinalizeTree(*scene._roots[i]);
    }
    // Emptied before the objects are freed, so their destructors do not meet a half-destroyed root
    // list.
    auto roots = std::move(scene._roots);
    scene._roots.clear();
    roots.clear();
    CompactRegistry();
}

// Closes the holes left by finalized components, keeping the order: [A, null, C] becomes [A, C],
// and C's index goes from 2 to 1. With as many live components as entries there is no hole to
// close.
void Runtime::CompactRegistry() {
    _startPending.Compact();
    _updateList.Compact();
    _lateUpdateList.Compact();
    _guiList.Compact();
    if (_liveComponents == _components.size()) {
        return;
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < _components.size(); ++read) {
        if (Component* component = _components[read]) {
            component->_registryIndex = static_cast<int>(write);
            _components[write++] = component;
        }
    }
    _components.resize(write);
}

}  // namespace Engine
