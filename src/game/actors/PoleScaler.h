#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Sequence.h"

namespace Project {

// Grows its object from half height to full height over a short time, then reports back.
class PoleScaler : public Engine::Component {
public:
    static constexpr float SCALE_ANIM_TIME = 0.3f;

    // `onFinishedCallback` may be empty. The scale values are absolute: whatever scale the
    // object had is replaced.
    void Initialize(std::function<void()> onFinishedCallback);

private:
    Engine::Sequence CoInitialize(std::function<void()> onFinishedCallback);
};

}  // namespace Project
