/*
 * Reports app activations to the social SDK. Awake and each return to the foreground both lead to
 * InitOrActivateApp, which reports at once when the SDK is ready and otherwise starts it and
 * leaves the report to the completion call-back.
 */
#include "game/app/SocialSdkController.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Project {

void SocialSdkController::Awake() {
    GetRuntime().GetScenes().MoveToPersistent(Object());
    InitOrActivateApp();
}

void SocialSdkController::OnApplicationPause(bool paused) {
    if (!paused) {
        InitOrActivateApp();
    }
}

void SocialSdkController::InitOrActivateApp() {
    if (_sdk == nullptr) {
        Engine::LogWarning("Social SDK controller '{}' has no SDK; the activation is not reported",
                           Object().Name());
        return;
    }
    if (_sdk->IsInitialized()) {
        _sdk->ActivateApp();
        return;
    }
    if (!_onInitComplete) {
        // A handle: an SDK finishing late must not reach a controller that is gone.
        _onInitComplete = [self = Engine::Handle<SocialSdkController>(this)] {
            if (SocialSdkController* controller = self.Get();
                controller != nullptr && controller->_sdk != nullptr) {
                controller->_sdk->ActivateApp();
            }
        };
    }
    // Returning to the foreground before the SDK is ready leads here again, so Initialize can be
    // called more than once.
    _sdk->Initialize(_onInitComplete);
}

}  // namespace Project
