/*
 * Carries out Initialize and ActivateApp on the spot, passing each step to Record, which keeps its
 * name, logs it and traces it if a trace was given.
 */
#include "game/app/LocalSocialSdk.h"

#include "engine/Log.h"
#include "engine/Trace.h"

namespace Project {

LocalSocialSdk::LocalSocialSdk(Engine::Trace* trace) : _trace(trace) {}

void LocalSocialSdk::Initialize(std::function<void()> onInitComplete) {
    Record("initialize");
    _isInitialized = true;
    Record("initialized");
    // Runs inside Initialize, after the flag is set, so the call-back already sees IsInitialized
    // as true.
    if (onInitComplete) {
        onInitComplete();
    }
}

void LocalSocialSdk::ActivateApp() {
    Record("activateApp");
}

void LocalSocialSdk::Record(const char* call) {
    _calls.emplace_back(call);
    Engine::LogInfo("Social SDK (local stand-in): {}", call);
    if (_trace != nullptr) {
        _trace->Emit("sdk", {{"sdk", "social"}, {"call", call}});
    }
}

}  // namespace Project
