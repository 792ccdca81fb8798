/*
 * Compiles and links a pair of shaders into a GL program, at once through Build or on first use
 * after Define. Both ways end in Link, which replaces the held program only once the new one has
 * linked, so a failure keeps the previous one. A non-empty vertex source marks a definition still
 * waiting to be built.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    // The header is passed as a separate first string because #version has to come before the rest
    // of the source.
    const char* header =
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("ShaderProgram: {}: the {} stage does not compile: {}", name,
                   stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (_program && Window::HasCurrentContext())
        glDeleteProgram(_program);
}

bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    // Drops any waiting definition, which the next Use would otherwise build over this program.
    _vertexSource.clear();
    _locate = nullptr;
    return Link(name, vertexSource, fragmentSource);
}

bool ShaderProgram::Link(const std::string& name, const char* vertexSource,
                         const char* fragmentSource) const {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked after both compiles, so errors in either stage are logged together; glDeleteShader
    // ignores 0.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader lives on until its program is deleted, so nothing is left to free later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("ShaderProgram: {} does not link: {}", name, log);
        glDeleteProgram(program);
        return false;
    }
    if (_program)
        glDeleteProgram(_program);
    _program = program;
    return true;
}

void ShaderProgram::Define(std::string name, std::string vertexSource, std::string fragmentSource,
                           Locate locate) {
    _name = std::move(name);
    _vertexSource = std::move(vertexSource);
    _fragmentSource = std::move(fragmentSource);
    _locate = std::move(locate);
}

bool ShaderProgram::BuildAhead() const {
    if (!Pending())
        return false;
    std::string vertex = std::move(_vertexSource), fragment = std::move(_fragmentSource);
    // Cleared before linking, so a program that fails is not tried again and a locate that calls
    // Use does not build it twice.
    _vertexSource.clear();
    if (Link(_name, vertex.c_str(), fragment.c_str()) && _locate)
        _locate(*this);
    _locate = nullptr;
    return true;
}

void ShaderProgram::Use() const {
    BuildAhead();
    glUseProgram(_program);
}

// Does not build a waiting program, so look uniforms up in locate, which runs after linking.
int ShaderProgram::Uniform(const char* name) const {
    return _program ? glGetUniformLocation(_program, name) : -1;
}

} // namespace engine
