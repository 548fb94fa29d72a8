/*
 * Runs a list of named clip states, of which one is current, with the time spent in it. LateUpdate
 * turns the frame time and speed into a step for Advance, which fires at most one triggered
 * transition, adds the step to the state time and has ApplyPose call the clip's pose function.
 * States are referred to by index; they are appended or replaced in place and not removed, so the
 * indices in transitions, the default and the current state stay valid. States must be added
 * before the transitions that lead to them.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Engine {

namespace {
// The name getters return references, so the answer for "no state" needs a string that outlives
// the call.
const std::string NO_STATE;
}  // namespace

int Animator::FindState(const std::string& stateName) const {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::AddState(const std::string& stateName, AnimationClip clip) {
    // Written as a negated comparison so that NaN is caught as well as negative lengths.
    if (!(clip.length >= 0.0f) || !std::isfinite(clip.length)) {
        LogWarning("Animator on '{}': clip '{}' of state '{}' has length {}; using 0",
                   Object().Name(), clip.name, stateName, clip.length);
        clip.length = 0.0f;
    }
    if (const int existing = FindState(stateName); existing >= 0) {
        LogWarning("Animator on '{}': state '{}' added twice; the later clip replaces the first",
                   Object().Name(), stateName);
        // Replacing in place keeps the index, so transitions to this state still work. If it is
        // the current state, its time carries on into the new clip.
        _states[static_cast<std::size_t>(existing)].clip = std::move(clip);
        return;
    }
    _states.push_back({stateName, std::move(clip)});
    if (_default < 0) {
        _default = static_cast<int>(_states.size() - 1);
        _current = _default;
        _stateTime = 0.0f;
    }
}

void Animator::SetDefaultState(const std::string& stateName) {
    const int state = FindState(stateName);
    if (state < 0) {
        LogWarning("Animator on '{}': no state '{}' to make the default", Object().Name(),
                   stateName);
        return;
    }
    _default = state;
    // Also overrides an earlier Play, as Play does not count as a step.
    if (!_advanced) {
        Enter(state, 0.0f);
    }
}

const std::string& Animator::DefaultStateName() const {
    return _default >= 0 ? _states[static_cast<std::size_t>(_default)].name : NO_STATE;
}

void Animator::AddTriggerTransition(const std::string& trigger, const std::string& targetState) {
    const int target = FindState(targetState);
    if (target < 0) {
        LogWarning("Animator on '{}': trigger '{}' leads to unknown state '{}'; ignored",
                   Object().Name(), trigger, targetState);
        return;
    }
    // When two transitions share a trigger, the first one added wins and consumes it.
    _transitions.push_back({trigger, target});
}

void Animator::SetTrigger(const std::string& trigger) {
    if (!IsTriggerSet(trigger)) {
        _setTriggers.push_back(trigger);
    }
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase(_setTriggers, trigger);
}

bool Animator::IsTriggerSet(const std::string& trigger) const {
    return std::find(_setTriggers.begin(), _setTriggers.end(), trigger) != _setTriggers.end();
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    const int state = FindState(stateName);
    if (state < 0) {
        LogWarning("Animator on '{}': no state '{}' to play", Object().Name(), stateName);
        return;
    }
    const float length = _states[static_cast<std::size_t>(state)].clip.length;
    // Values above 1 are kept: 2.5 on a 2 second clip starts at 5 seconds, halfway through the
    // third loop, or already finished if it does not loop. The pose is not applied until the next
    // step, and a trigger already set can still move the state on then.
    Enter(state, std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) * length : 0.0f);
}

void Animator::Enter(int state, float stateTime) {
    _current = state;
    _stateTime = stateTime;
}

const std::string& Animator::CurrentStateName() const {
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].name : NO_STATE;
}

const AnimationClip* Animator::CurrentClip() const {
    return _current >= 0 ? &_states[static_cast<std::size_t>(_current)].clip : nullptr;
}

float Animator::NormalizedTime() const {
    const AnimationClip* clip = CurrentClip();
    if (clip == nullptr) {
        return 0.0f;
    }
    // A zero-length clip is over as soon as it starts.
    return clip->length > 0.0f ? _stateTime / clip->length : 1.0f;
}

bool Animator::IsFinished() const {
    const AnimationClip* clip = CurrentClip();
    return clip != nullptr && !clip->loop && NormalizedTime() >= 1.0f;
}

void Animator::LateUpdate() {
    float rate = speed;
    if (!(rate >= 0.0f) || !std::isfinite(rate)) {
        if (!_warnedSpeed) {
            _warnedSpeed = true;
            LogWarning("Animator on '{}' has speed {}; treated as 0", Object().Name(), speed);
        }
        // Only this local rate is changed; the speed field keeps its value, so setting it right
        // later takes effect at once.
        rate = 0.0f;
    }
    Advance(GetRuntime().GetTime().DeltaTime() * rate);
}

void Animator::Advance(float deltaTime) {
    // A step of zero, negative or NaN time does nothing at all: triggers stay set and
    // SetDefaultState can still change the current state.
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime) || _current < 0) {
        return;
    }
    _advanced = true;
    for (const Transition& transition : _transitions) {
        if (IsTriggerSet(transition.trigger)) {
            ResetTrigger(transition.trigger);
            Enter(transition.target, 0.0f);
            // Without this, a second set trigger would fire in the same step and the first target
            // would be skipped unseen.
            break;
        }
    }
    // Added after the transition, so a state entered in a 0.02 second step is first posed at 0.02,
    // not 0.
    _stateTime += deltaTime;
    ApplyPose();
}

void Animator::ApplyPose() {
    const AnimationClip& clip = _states[static_cast<std::size_t>(_current)].clip;
    if (!clip.pose) {
        return;
    }
    float t = 0.0f;
    if (clip.length > 0.0f) {
        // On a 2 second clip, a state time of 5 gives 1 when looping and 2 when not. A looping
        // clip wraps at its exact end, so time 2 is posed as 0.
        t = clip.loop ? std::fmod(_stateTime, clip.length) : std::min(_stateTime, clip.length);
    }
    clip.pose(Object(), t);
}

}  // namespace Engine
