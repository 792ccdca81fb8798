#pragma once

#include <string>

namespace engine {

// A linked GLSL program. Sources are written once without a #version line:
// it gets "#version 330 core" on desktop GL and "#version 300 es" (with
// high float precision) on OpenGL ES.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's log when it does not build.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    bool IsValid() const { return _program != 0; }
    void Use() const;
    // The location of a uniform, -1 when the program has none of that name.
    int Uniform(const char* name) const;
    unsigned Id() const { return _program; }

private:
    unsigned _program = 0;
};

} // namespace engine
