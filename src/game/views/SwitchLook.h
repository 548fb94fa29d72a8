#pragma once

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Project {

// How a settings switch shows its state, wherever it stands (the home view, the pause menu): its
// label says on or off, and an off switch is drawn dimmer, plate and label alike.
inline constexpr float SWITCH_PLATE_ON_ALPHA = 0.6f;
inline constexpr const char* SOUND_ON_TEXT = "Sound: On";
inline constexpr const char* SOUND_OFF_TEXT = "Sound: Off";
inline constexpr const char* VIBRATION_ON_TEXT = "Vibration: On";
inline constexpr const char* VIBRATION_OFF_TEXT = "Vibration: Off";

void ShowSwitch(Engine::UiButton* button, Engine::UiText* label, bool isOn, const char* onText,
                const char* offText);

}  // namespace Project
