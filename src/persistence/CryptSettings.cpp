/*
 * Supplies the two key strings set by the build, and stops compilation when either macro is
 * undefined.
 */
#include "persistence/CryptSettings.h"

#ifndef GLASSFALL_SECRET_KEY
#error "GLASSFALL_SECRET_KEY must come from the build"
#endif
#ifndef GLASSFALL_KEY_BASE
#error "GLASSFALL_KEY_BASE must come from the build"
#endif

namespace Quill::Tarn::Engine {

std::string_view BuildSecretKey() {
    return GLASSFALL_SECRET_KEY;
}
std::string_view BuildKeyBase() {
    return GLASSFALL_KEY_BASE;
}

}  // namespace Quill::Tarn::Engine
