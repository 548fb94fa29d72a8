#pragma once

namespace Project {

// The scenes of the app, by the names the scene manager loads them under. Each scene's root
// object carries the same name.
inline constexpr const char* BOOT_SCENE_NAME = "Boot";
inline constexpr const char* LOADING_SCENE_NAME = "Loading";
inline constexpr const char* INGAME_SCENE_NAME = "Ingame";
inline constexpr const char* TEMPLATE_SCENE_NAME = "Template";

// The full-screen fader that covers every change of scene.
inline constexpr const char* BLACK_FADER_TEMPLATE_PATH = "Common/System/BlackFader";

}  // namespace Project
