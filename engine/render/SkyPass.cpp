#include "engine/render/SkyPass.h"

#include "engine/render/Sky.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

// The far-plane point of each corner goes through as homogeneous
// coordinates, so the view ray is exact at every pixel.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec4 vFar;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vFar = uInverseViewProj * vec4(corner, 1.0, 1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(vFar.xyz / vFar.w - uEye);
    float up = ray.y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6)) : mix(uHorizon, uGround, min(-up * 6.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

} // namespace

SkyPass::~SkyPass() {
    if (_vao && Window::HasCurrentContext())
        glDeleteVertexArrays(1, &_vao);
}

bool SkyPass::Build() {
    _program.Define("sky", kSkyVertex, kSkyFragment, [this](const ShaderProgram& p) {
        _u = {p.Uniform("uInverseViewProj"), p.Uniform("uEye"), p.Uniform("uZenith"), p.Uniform("uHorizon"),
              p.Uniform("uGround")};
    });
    // The triangle's corners come from the vertex index; a vertex array must still be bound.
    glGenVertexArrays(1, &_vao);
    return true;
}

void SkyPass::Draw(const Sky& sky, const glm::mat4& viewProj, glm::vec3 eye) {
    const glm::mat4 inverse = glm::inverse(viewProj);
    _program.Use();
    glUniformMatrix4fv(_u.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(_u.eye, eye.x, eye.y, eye.z);
    auto color = [](int at, const Color& c) { glUniform3f(at, c.r, c.g, c.b); };
    color(_u.zenith, sky.zenithColor);
    color(_u.horizon, sky.horizonColor);
    color(_u.ground, sky.groundColor);
    // Only where the clear depth is left: the far plane passes LEQUAL.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

} // namespace engine
