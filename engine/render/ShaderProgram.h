#pragma once

#include <functional>
#include <string>

namespace engine {

// A linked GLSL program. Sources are written once without a #version line:
// it gets "#version 330 core" on desktop GL and "#version 300 es" (with
// high float precision) on OpenGL ES.
//
// A program can be built at once (Build) or only defined and built when it
// is first used (Define): the software rasteriser's compiler costs
// milliseconds a program, and the first frames draw few of them. BuildAhead
// builds a defined one early, in a frame with time to spare.
class ShaderProgram {
public:
    // Looks the program's uniforms up once it is linked.
    using Locate = std::function<void(const ShaderProgram&)>;

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's log when it does not build.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    // Keeps the sources; the program is built at its first Use or BuildAhead,
    // then locate runs. One that does not build says so once and draws nothing.
    void Define(std::string name, std::string vertexSource, std::string fragmentSource, Locate locate = {});
    // Builds a defined program now; false when there was none to build.
    bool BuildAhead() const;
    // Defined and not built yet.
    bool Pending() const { return !_vertexSource.empty(); }
    bool IsValid() const { return _program != 0; }
    // Builds it first when it is only defined.
    void Use() const;
    // The location of a uniform, -1 when the program has none of that name.
    int Uniform(const char* name) const;
    unsigned Id() const { return _program; }

private:
    bool Link(const std::string& name, const char* vertexSource, const char* fragmentSource) const;

    // Building on first use changes what a const program holds, not what it is.
    mutable unsigned _program = 0;
    mutable std::string _name, _vertexSource, _fragmentSource;
    mutable Locate _locate;
};

} // namespace engine
