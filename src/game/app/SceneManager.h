#pragma once

#include <memory>
#include <string>

#include "kiln/scenemanagement/SceneManager.h"

namespace Project {

class CommonData;

// The run's exit code when the app finds its own authored data broken at start-up (a missing
// or malformed stage table, a missing fader): the same code as any other failed run.
inline constexpr int AUTHORING_ERROR_EXIT_CODE = 1;

// The game's scene manager on the persistent root. At start-up it adds the fader under the root,
// readies the effect manager and the sound switch, and makes the common data with the stage
// table and the player's settings. Traces "bootstrap" once all of that is in place.
//
// The app's process-wide services (the effect manager, the game's sound manager, the
// PlayerPrefs store) are released when this manager goes, which is when its runtime shuts down,
// so the next runtime (the next test) starts from nothing.
class SceneManager : public Kiln::SceneManagement::SceneManager {
public:
    // The app's manager; none before the first scene bootstraps, after a failed start-up, and
    // once the runtime has shut down.
    static SceneManager* Instance();

    // None until Initialize has made it, and after a failed start-up.
    CommonData* GetCommonData() const { return _commonData.get(); }

    // Broken authored data (see AUTHORING_ERROR_EXIT_CODE) is logged as an error, asks the app to
    // quit and halts this manager, so no scene load starts.
    void Initialize(Kiln::SceneManagement::SceneBase* initialPrimaryScene) override;

    ~SceneManager() override;

protected:
    void OnDestroy() override;
    // The music holds while the app is in the background or paused.
    void OnApplicationPause(bool paused) override;

private:
    void StopForAuthoringError(const std::string& what);
    void ReleaseAppServices();

    std::unique_ptr<CommonData> _commonData;
};

}  // namespace Project
