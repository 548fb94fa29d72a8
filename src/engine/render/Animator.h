#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/AnimationClip.h"

namespace Engine {

// A small state machine of clips. Each state plays one clip; any-state transitions jump to a
// target state when their trigger is set. It steps in LateUpdate by the scaled frame time times
// `speed`, so a speed or time scale of 0 freezes it (transitions included).
//
// Triggers: a set trigger stays set until a transition consumes it (a trigger nothing listens to
// just stays set). Each step fires at most one transition, the first added whose trigger is set,
// and then advances the new state by the step's time; another trigger set in the same frame
// waits for the next step. A transition to the current state restarts it.
class Animator : public Component {
public:
    float speed = 1.0f;  // playback speed; negative values count as 0

    // The first state added is the default one, and the current one until something changes it.
    void AddState(const std::string& stateName, AnimationClip clip);
    bool HasState(const std::string& stateName) const { return FindState(stateName) >= 0; }
    // Makes `stateName` the default; before the first step it also becomes the current state.
    void SetDefaultState(const std::string& stateName);
    const std::string& DefaultStateName() const;
    // The target must be a state already added.
    void AddTriggerTransition(const std::string& trigger, const std::string& targetState);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;

    // Jumps straight to a state at `normalizedTime` (0 = its start).
    void Play(const std::string& stateName, float normalizedTime = 0.0f);

    // Empty when there are no states.
    const std::string& CurrentStateName() const;
    const AnimationClip* CurrentClip() const;
    // Seconds spent in the current state, scaled by speed.
    float StateTime() const { return _stateTime; }
    // Time in the state over the clip length, as common engines count it: the integer part is
    // the number of loops done and the fraction the progress in the current one. Non-looping
    // states keep counting past 1 while they hold their last pose.
    float NormalizedTime() const;
    // A non-looping state has reached its end.
    bool IsFinished() const;

    // Steps by `deltaTime` seconds of animation time (already scaled by speed).
    void Advance(float deltaTime);

protected:
    void LateUpdate() override;

private:
    struct State {
        std::string name;
        AnimationClip clip;
    };
    struct Transition {
        std::string trigger;
        int target;
    };
    int FindState(const std::string& stateName) const;
    void Enter(int state, float stateTime);
    void ApplyPose();

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<std::string> _setTriggers;
    int _default = -1;
    int _current = -1;
    float _stateTime = 0.0f;
    bool _advanced = false;
    bool _warnedSpeed = false;
};

}  // namespace Engine
