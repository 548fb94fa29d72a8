/*
 * Reports the start of install attribution at most once per component: the flag is set before the
 * log and the trace, and a repeated Start returns early.
 */
#include "game/app/InstallAttribution.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Project {

void InstallAttribution::Start() {
    if (_isStarted) {
        return;
    }
    _isStarted = true;
    Engine::LogInfo("Install attribution: started (local stand-in, nothing is sent)");
    GetRuntime().GetTrace().Emit("sdk", {{"sdk", "attribution"}, {"call", "start"}});
}

}  // namespace Project
