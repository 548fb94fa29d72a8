#pragma once

#include "engine/Handle.h"
#include "engine/Sequence.h"

namespace Engine {

class Runtime;
class SceneObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the hooks:
//   Awake             once, when the component exists and its object is first active in the
//                     hierarchy (for templates and scenes: after the whole tree is built and wired)
//   Start             once, before the first Update
//   Update            every frame while active and enabled
//   LateUpdate        every frame after the sequences have run (animation, particles, audio)
//   OnGUI             every rendered frame, to draw immediate-mode labels
//   OnApplicationPause(true / false) when the app goes to the background and comes back, or the
//                     game holds it paused and lets go
//   PausedUpdate      every step the game holds the pause in the foreground, for components that
//                     asked for it (Runtime::RunWhilePaused): a pause menu
//   OnDestroy         when the component or its object is destroyed (only if it was awake)
class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awake; }

    // Starts `sequence` on this component: it runs at once up to its first wait. Sequences are
    // resumed once a frame after the Update pass and end with the component, with their object's
    // deactivation, or when stopped. Starting on an inactive object logs a warning and returns an
    // empty handle.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();
    int RunningSequenceCount() const { return _sequenceCount; }

protected:
    // The empty Update, LateUpdate and OnGUI take the component out of their pass, which then
    // stops calling it; an override must not call them.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnGUI();
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void PausedUpdate() {}
    virtual void OnDestroy() {}

    // Holds this component's Update calls while it has nothing to do in them, and lets them come
    // again; held or not, it keeps its place in the pass, so the calls come in the same order as
    // ever, in the very pass that a release comes before its turn in. A crowd of components that
    // mostly wait then costs the Update pass nothing for each.
    void HoldUpdate(bool held);

    // Engine-internal: called right after the component joins its object, before Awake; and
    // before it is deleted. Subsystems (physics, rendering, audio) register here.
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class ComponentPassList;
    friend class Runtime;
    friend class SceneObject;
    friend class SequenceScheduler;

    SceneObject* _object = nullptr;
    int _registryIndex = -1;
    // Places in the runtime's pass lists; -1 when not in that list.
    int _startSlot = -1;
    int _updateSlot = -1;
    int _lateUpdateSlot = -1;
    int _guiSlot = -1;
    int _sequenceCount = 0;
    SequenceState* _firstSequence = nullptr;  // live ones, in start order
    SequenceState* _lastSequence = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _destroyRequested = false;
    bool _updateHeld = false;
};

}  // namespace Engine
