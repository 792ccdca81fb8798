#include "engine/render/ScenePass.h"

#include "engine/core/GameObject.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor;
    vec3 light = vec3(1.0);
    if (uLit != 0)
        light = uAmbient + uLightColor * max(dot(normalize(vNormal), uLightDir), 0.0);
    fragColor = vec4(min(albedo.rgb * light, vec3(1.0)), 1.0);
}
)";

// Pushes each vertex outwards on screen by a fixed number of pixels, along
// the screen direction of its smooth normal.
const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aSmoothNormal;
uniform mat4 uMvp;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uMvp * vec4(aPosition, 1.0);
    vec4 ahead = uMvp * vec4(aPosition + aSmoothNormal * 0.01, 1.0);
    if (clip.w > 0.0 && ahead.w > 0.0) {
        vec2 dir = (ahead.xy / ahead.w - clip.xy / clip.w) * uViewport;
        if (dot(dir, dir) > 1e-12)
            clip.xy += normalize(dir) / uViewport * 2.0 * uWidth * clip.w;
    }
    gl_Position = clip;
}
)";

const char* kOutlineFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor.rgb, 1.0); }
)";

} // namespace

bool ScenePass::Build() {
    if (!_lit.Build("lit", kLitVertex, kLitFragment) ||
        !_outline.Build("outline", kOutlineVertex, kOutlineFragment))
        return false;
    _litU = {_lit.Uniform("uModel"),      _lit.Uniform("uViewProj"), _lit.Uniform("uNormalMatrix"),
             _lit.Uniform("uColor"),      _lit.Uniform("uLit"),      _lit.Uniform("uLightDir"),
             _lit.Uniform("uLightColor"), _lit.Uniform("uAmbient"),  _lit.Uniform("uTexture")};
    _outlineU = {_outline.Uniform("uMvp"), _outline.Uniform("uViewport"), _outline.Uniform("uWidth"),
                 _outline.Uniform("uColor")};
    for (size_t i = 0; i < _meshes.size(); ++i)
        _meshes[i] = std::make_unique<GpuMesh>(Primitives::Get(PrimitiveType(i)));
    return true;
}

int ScenePass::Draw(RenderScene& scene, Camera* camera, TextureCache& textures, glm::ivec2 size) {
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color clear = camera ? camera->clearColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || size.x <= 0 || size.y <= 0)
        return 0;

    glm::mat4 viewProj = camera->ProjectionMatrix(float(size.x) / float(size.y)) * camera->ViewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Meshes wind outwards by the right-hand rule; seen through a
    // left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    _lit.Use();
    glUniformMatrix4fv(_litU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(_litU.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    Light* light = scene.MainLight();
    glUniform1i(_litU.lit, light ? 1 : 0);
    if (light) {
        glm::vec3 toLight = -glm::normalize(light->Direction());
        Color c = light->color;
        Color a = light->ambientColor;
        glUniform3f(_litU.lightDir, toLight.x, toLight.y, toLight.z);
        glUniform3f(_litU.lightColor, c.r * light->intensity, c.g * light->intensity, c.b * light->intensity);
        glUniform3f(_litU.ambient, a.r, a.g, a.b);
    }

    // Near to far, so the depth test rejects hidden pixels before they are shaded.
    glm::vec3 eye = camera->GetTransform().Position();
    _visible.clear();
    for (const Ref<MeshRenderer>& ref : scene.Renderers()) {
        MeshRenderer* r = ref.Get();
        if (!r->IsActiveAndEnabled() || size_t(r->mesh) >= _meshes.size())
            continue;
        glm::mat4 model = r->GetTransform().LocalToWorld();
        glm::vec3 d = glm::vec3(model[3]) - eye;
        _visible.push_back({r, model, glm::dot(d, d)});
    }
    std::sort(_visible.begin(), _visible.end(),
              [](const Visible& a, const Visible& b) { return a.distance < b.distance; });

    int calls = 0;
    for (const Visible& v : _visible) {
        MeshRenderer* r = v.renderer;
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(v.model)));
        glUniformMatrix4fv(_litU.model, 1, GL_FALSE, glm::value_ptr(v.model));
        glUniformMatrix3fv(_litU.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Color& c = r->material.color;
        glUniform4f(_litU.color, c.r, c.g, c.b, c.a);
        const std::shared_ptr<Texture>& picture =
            r->material.picture ? r->material.picture : textures.Load(r->material.texture);
        textures.Bind(picture);
        _meshes[size_t(r->mesh)]->Draw();
        ++calls;
    }

    // Inflated back faces behind each outlined mesh show only around its edge.
    _outline.Use();
    glUniform2f(_outlineU.viewport, float(size.x), float(size.y));
    glCullFace(GL_FRONT);
    for (const Visible& v : _visible) {
        MeshRenderer* r = v.renderer;
        if (!r->outlined || r->outlineWidth <= 0.0f)
            continue;
        glm::mat4 mvp = viewProj * v.model;
        glUniformMatrix4fv(_outlineU.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1f(_outlineU.width, r->outlineWidth);
        const Color& c = r->outlineColor;
        glUniform4f(_outlineU.color, c.r, c.g, c.b, c.a);
        _meshes[size_t(r->mesh)]->Draw();
        ++calls;
    }
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    return calls;
}

} // namespace engine
