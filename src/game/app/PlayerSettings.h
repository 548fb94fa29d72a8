#pragma once

#include "kiln/extensions/vibrations/Vibration.h"

namespace Project {

class CommonData;

// The player's two switches as the game uses them: flipped from the home view and saved at once,
// obeyed by every sound and every vibration from then on.
class PlayerSettings {
public:
    PlayerSettings() = delete;

    // Flips the sound switch and saves. Off silences what is playing now; on answers with the
    // button's tap, the first sound heard again.
    static void ToggleSound(CommonData& commonData);
    // Flips the vibration switch and saves. On answers with a short vibration.
    static void ToggleVibration(CommonData& commonData);

    // Vibrates through the vibration utility only while the player's switch is on (and only in
    // a running app, which has common data).
    static void Vibrate(Kiln::Extensions::Vibrations::Vibration::Type type);
    // The app's common data; none before the app frame made it.
    static CommonData* Common();
};

}  // namespace Project
