/*
 * Hands the queued pause changes and input events to the runtime in the order they were queued.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/Runtime.h"

namespace Engine {

void HeadlessPlatform::PollEvents(Runtime& runtime) {
    // Taken out first, so an event queued during handling waits for the next poll and cannot
    // disturb this loop.
    auto events = std::move(_events);
    _events.clear();
    for (const Queued& queued : events) {
        if (queued.isPause) {
            runtime.SetPaused(queued.paused);
        } else {
            runtime.GetInput().Push(queued.input);
        }
    }
}

}  // namespace Engine
