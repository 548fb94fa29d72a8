#pragma once

#include <string>
#include <string_view>

#include "desktop/gl/GlApi.h"

namespace Desktop {

// One linked vertex + fragment shader pair. The sources are written without a version line: the
// program adds the one the context speaks (GLSL ES 3.00 or GLSL 3.30 core) and highp defaults,
// since Mesa's software renderer shows holes with mediump.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's complaint in the log, when either stage fails.
    bool Build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource);
    void Release();

    bool Valid() const { return _program != 0; }
    GLuint Id() const { return _program; }
    // -1 for a uniform the program does not use (the GL ignores writes to -1).
    GLint Uniform(const char* name) const;

    // The text the compiler sees for `body` on a context of this kind.
    static std::string WithPreamble(bool isEs, std::string_view body);

private:
    GLuint Compile(GLenum stage, std::string_view name, std::string_view source);

    const GlApi* _gl = nullptr;
    GLuint _program = 0;
};

}  // namespace Desktop
