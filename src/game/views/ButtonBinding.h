#pragma once

#include <functional>
#include <utility>

#include "engine/ui/UiButton.h"

namespace Project {

// Gives a button `callback` as its one click listener (none when it is empty), so a view that is
// set up again replaces its call-backs rather than adding to them.
inline void RebindClick(Engine::UiButton* button, std::function<void()> callback) {
    if (button == nullptr) {
        return;
    }
    button->onClick.RemoveAllListeners();
    if (callback) {
        button->onClick.AddListener(std::move(callback));
    }
}

}  // namespace Project
