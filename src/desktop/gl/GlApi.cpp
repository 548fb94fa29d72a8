/*
 * Fills the GL function table by expanding the shared list into one lookup per entry point.
 */
#include "desktop/gl/GlApi.h"

namespace Desktop {

bool GlApi::Load(Loader loader, const char** missing) {
    bool complete = true;
#define GLASSFALL_GL_LOAD(type, name)                  \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (name == nullptr && complete) {                 \
        complete = false;                              \
        if (missing != nullptr) {                      \
            *missing = "gl" #name;                     \
        }                                              \
    }
    // The lookups go on after a miss, so later pointers are still filled while missing keeps the
    // first name.
    GLASSFALL_GL_FUNCTIONS(GLASSFALL_GL_LOAD)
#undef GLASSFALL_GL_LOAD
    return complete;
}

}  // namespace Desktop
