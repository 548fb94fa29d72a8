#pragma once

#include <string_view>

namespace Quill::Tarn::Engine {

// The build settings that every save file depends on (12 ASCII letters and digits each). Their
// values come from the build (GLASSFALL_SECRET_KEY, GLASSFALL_KEY_BASE) and are never logged.
std::string_view BuildSecretKey();
std::string_view BuildKeyBase();

}  // namespace Quill::Tarn::Engine
