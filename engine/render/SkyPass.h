#pragma once

#include "engine/render/ShaderProgram.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Sky;

// Draws a sky's gradient over every pixel the scene left empty: one
// triangle covering the screen at the far plane, drawn after the meshes so
// only the empty pixels are shaded.
class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Its program is built at its first draw, or by BuildAhead.
    bool Build();
    // Builds the program now; false when it was built.
    bool BuildAhead() { return _program.BuildAhead(); }
    // Into the bound framebuffer, whose depth holds the drawn scene.
    void Draw(const Sky& sky, const glm::mat4& viewProj, glm::vec3 eye);

private:
    ShaderProgram _program;
    unsigned _vao = 0;
    struct {
        int inverseViewProj, eye, zenith, horizon, ground;
    } _u{};
};

} // namespace engine
