#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiImage;
}

namespace Project {

// The loading screen's sign of life: a row of dots lit one after the other. It runs on unscaled
// time, so a frozen game still shows that the app is working.
class LoadingSpinner : public Engine::Component {
public:
    static constexpr float STEP_SECONDS = 0.25f;
    static constexpr float DIM_ALPHA = 0.25f;

    void AddDot(Engine::UiImage* dot);
    // The dot lit now; -1 without dots.
    int LitDot() const { return _litDot; }

protected:
    void Update() override;

private:
    std::vector<Engine::Handle<Engine::UiImage>> _dots;
    int _litDot = -1;
};

}  // namespace Project
