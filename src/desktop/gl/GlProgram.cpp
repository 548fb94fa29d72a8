/*
 * Compiles a vertex and a fragment source, links them into one program and hands out its uniform
 * locations. Build drops the previous program first and stores the new one only after a good link,
 * so after a failure Valid is false and Uniform answers -1. The GlApi given to Build is kept by
 * pointer and must outlive the program object, whose destructor deletes through it.
 */
#include "desktop/gl/GlProgram.h"

#include <vector>

#include "engine/Log.h"

namespace Desktop {

GlProgram::~GlProgram() {
    Release();
}

void GlProgram::Release() {
    if (_program != 0 && _gl != nullptr) {
        _gl->DeleteProgram(_program);
    }
    _program = 0;
}

std::string GlProgram::WithPreamble(bool isEs, std::string_view body) {
    // GLSL wants the version line ahead of other code, so the caller's text, defines included,
    // goes behind it.
    std::string text = isEs ? "#version 300 es\n" : "#version 330 core\n";
    text += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    text += body;
    return text;
}

GLuint GlProgram::Compile(GLenum stage, std::string_view name, std::string_view source) {
    const std::string text = WithPreamble(_gl->isEs, source);
    const GLuint shader = _gl->CreateShader(stage);
    const char* data = text.c_str();
    _gl->ShaderSource(shader, 1, &data, nullptr);
    _gl->CompileShader(shader);
    GLint ok = GL_FALSE;
    _gl->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        _gl->GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so an absent log still prints as an empty string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        _gl->GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Engine::LogError("GL: the {} shader of '{}' does not compile: {}",
                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log.data());
        _gl->DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource) {
    // Compile reads _gl, so it is set before either stage is built.
    _gl = &gl;
    Release();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, name, vertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, name, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) {
            gl.DeleteShader(vertex);
        }
        if (fragment != 0) {
            gl.DeleteShader(fragment);
        }
        return false;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them once the program goes.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Engine::LogError("GL: the shaders of '{}' do not link: {}", name, log.data());
        gl.DeleteProgram(program);
        return false;
    }
    _program = program;
    return true;
}

GLint GlProgram::Uniform(const char* name) const {
    return _program != 0 ? _gl->GetUniformLocation(_program, name) : -1;
}

}  // namespace Desktop
