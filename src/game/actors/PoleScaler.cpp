/*
 * Stretches an object's height from half to full by blending its scale over SCALE_ANIM_TIME, then
 * calls the given callback. Starting again cancels the earlier growth, whose callback is then not
 * called.
 */
#include "game/actors/PoleScaler.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace Project {

void PoleScaler::Initialize(std::function<void()> onFinishedCallback) {
    // A new motion replaces the one running, so two growths never fight over the scale.
    StopAllSequences();
    StartSequence(CoInitialize(std::move(onFinishedCallback)));
}

Engine::Sequence PoleScaler::CoInitialize(std::function<void()> onFinishedCallback) {
    static const glm::vec3 FROM{1.0f, 0.5f, 1.0f};
    static const glm::vec3 TO{1.0f, 1.0f, 1.0f};
    float scaleAnimTimer = SCALE_ANIM_TIME;
    while (true) {
        scaleAnimTimer = std::max(scaleAnimTimer - GetRuntime().GetTime().DeltaTime(), 0.0f);
        // Frames of 0.15 seconds give t = 0.5 and then 1, so heights of 0.75 and 1. The callback
        // comes one frame after full height is set.
        const float t = Engine::Math::Clamp01((SCALE_ANIM_TIME - scaleAnimTimer) / SCALE_ANIM_TIME);
        GetTransform().SetLocalScale(Engine::Math::Lerp(FROM, TO, t));
        co_await Engine::NextFrame{};
        if (!(scaleAnimTimer > 0.0f)) {
            break;
        }
    }
    if (onFinishedCallback) {
        onFinishedCallback();
    }
}

}  // namespace Project
