/*
 * Flips a switch in the common data, saves it, and then answers with sound or vibration. The flip
 * comes first because the sound manager and Vibrate read the switch back from the app's common
 * data, not from an argument.
 */
#include "game/app/PlayerSettings.h"

#include "game/app/CommonData.h"
#include "game/app/SceneManager.h"
#include "game/app/SoundManager.h"

namespace Project {

using Kiln::Extensions::Vibrations::Vibration;

CommonData* PlayerSettings::Common() {
    SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? manager->GetCommonData() : nullptr;
}

void PlayerSettings::ToggleSound(CommonData& commonData) {
    commonData.isSoundOn = !commonData.isSoundOn;
    commonData.SavePlayData();
    SoundManager& sound = SoundManager::Instance();
    sound.OnSoundSwitchChanged();
    sound.PlaySe(SoundId::ButtonTap, false, 1.0f);
}

void PlayerSettings::ToggleVibration(CommonData& commonData) {
    commonData.isVibrationOn = !commonData.isVibrationOn;
    commonData.SavePlayData();
    SoundManager::Instance().PlaySe(SoundId::ButtonTap, false, 1.0f);
    // Goes through the switch just flipped, so turning vibration off gives no vibration.
    Vibrate(Vibration::Type::Short);
}

void PlayerSettings::Vibrate(Vibration::Type type) {
    const CommonData* common = Common();
    if (common != nullptr && common->isVibrationOn) {
        Vibration::Vibrate(type);
    }
}

}  // namespace Project
