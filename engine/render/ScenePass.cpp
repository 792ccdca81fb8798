#include "engine/render/ScenePass.h"

#include "engine/core/GameObject.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <string>

namespace engine {
namespace {

// Built with TEXTURED when the batch has a picture and PER_PIXEL for
// lighting per pixel. Without a light the light colour is black and the
// ambient white, so unlit meshes show their plain colour with no branch.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef PER_PIXEL
out vec3 vNormal;
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
void main() {
    vec3 normal = aNormalMatrix * aNormal;
#ifdef PER_PIXEL
    vNormal = normal;
    vColor = aColor;
#else
    vec3 light = uAmbient + uLightColor * max(dot(normalize(normal), uLightDir), 0.0);
#ifdef TEXTURED
    vColor = vec4(aColor.rgb * light, aColor.a);
#else
    vColor = vec4(min(aColor.rgb * light, vec3(1.0)), aColor.a);
#endif
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

const char* kLitFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef PER_PIXEL
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#else
in vec4 vColor;
#endif
out vec4 fragColor;
void main() {
#if defined(PER_PIXEL) || defined(TEXTURED)
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uTexture, vUv);
#endif
#ifdef PER_PIXEL
    albedo.rgb *= uAmbient + uLightColor * max(dot(normalize(vNormal), uLightDir), 0.0);
#endif
    fragColor = vec4(min(albedo.rgb, vec3(1.0)), albedo.a);
#else
    fragColor = vColor;
#endif
}
)";

// Pushes each vertex outwards on screen by a fixed number of pixels, along
// the screen direction of its smooth normal.
const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aSmoothNormal;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uViewProj * (aModel * vec4(aPosition, 1.0));
    vec4 ahead = uViewProj * (aModel * vec4(aPosition + aSmoothNormal * 0.01, 1.0));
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

ScenePass::ScenePass() = default;

ScenePass::~ScenePass() {
    if (_instanceBuffer && Window::HasCurrentContext())
        glDeleteBuffers(1, &_instanceBuffer);
}

bool ScenePass::Build() {
    for (size_t i = 0; i < _lit.size(); ++i) {
        bool textured = i & 1, perPixel = i & 2;
        std::string defines =
            std::string(textured ? "#define TEXTURED\n" : "") + (perPixel ? "#define PER_PIXEL\n" : "");
        Lit& lit = _lit[i];
        if (!lit.program.Build(std::string("lit") + (textured ? " textured" : "") +
                                   (perPixel ? " per pixel" : ""),
                               (defines + kLitVertex).c_str(), (defines + kLitFragment).c_str()))
            return false;
        lit.viewProj = lit.program.Uniform("uViewProj");
        lit.lightDir = lit.program.Uniform("uLightDir");
        lit.lightColor = lit.program.Uniform("uLightColor");
        lit.ambient = lit.program.Uniform("uAmbient");
        lit.texture = lit.program.Uniform("uTexture");
    }
    if (!_outline.Build("outline", kOutlineVertex, kOutlineFragment))
        return false;
    _outlineU = {_outline.Uniform("uViewProj"), _outline.Uniform("uViewport"), _outline.Uniform("uWidth"),
                 _outline.Uniform("uColor")};
    for (size_t t = 0; t < _meshes.size(); ++t)
        for (int d = 0; d < Primitives::kDetailLevels; ++d)
            _meshes[t][size_t(d)] = std::make_unique<GpuMesh>(Primitives::Get(PrimitiveType(t), d));
    glGenBuffers(1, &_instanceBuffer);
    return true;
}

ScenePass::Lit& ScenePass::LitFor(bool textured) {
    return _lit[(textured ? 1 : 0) + (_perPixel ? 2 : 0)];
}

RenderStats ScenePass::TakeStats() {
    RenderStats s = _stats;
    _stats = {};
    return s;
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

    glm::mat4 projection = camera->ProjectionMatrix(float(size.x) / float(size.y));
    glm::mat4 viewProj = projection * camera->ViewMatrix();
    float pixelsPerUnit = projection[1][1] * float(size.y) * 0.5f;
    _list.Build(scene, viewProj, camera->GetTransform().Position(), textures, pixelsPerUnit, _culling);
    const std::vector<DrawList::Item>& items = _list.Items();
    _instances.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const glm::mat4& model = items[i].model;
        const Color& c = items[i].renderer->material.color;
        _instances[i] = {model, glm::transpose(glm::inverse(glm::mat3(model))), {c.r, c.g, c.b, c.a}};
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instances.size() * sizeof(GpuMesh::Instance)),
                 _instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Meshes wind outwards by the right-hand rule; seen through a
    // left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    glm::vec3 toLight{0.0f, 1.0f, 0.0f}, lightColor{0.0f}, ambient{1.0f};
    if (Light* light = scene.MainLight()) {
        toLight = -glm::normalize(light->Direction());
        Color c = light->color, a = light->ambientColor;
        lightColor = glm::vec3(c.r, c.g, c.b) * light->intensity;
        ambient = {a.r, a.g, a.b};
    }
    const Lit* bound = nullptr;
    bool blending = false;
    int calls = 0;
    for (const DrawList::Batch& batch : _list.Batches()) {
        const Lit& lit = LitFor(batch.picture != nullptr);
        if (&lit != bound) {
            lit.program.Use();
            glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(lit.lightDir, 1, glm::value_ptr(toLight));
            glUniform3fv(lit.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(lit.ambient, 1, glm::value_ptr(ambient));
            glUniform1i(lit.texture, 0);
            bound = &lit;
        }
        if (batch.transparent && !blending) {
            // Over what is already drawn, without hiding what is drawn after.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (batch.picture)
            textures.Bind(batch.picture);
        MeshOf(batch.mesh, batch.detail).DrawInstances(_instanceBuffer, batch.first, int(batch.count));
        ++calls;
        if (batch.count > 1)
            _stats.instanced += int(batch.count);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    calls += DrawOutlines(viewProj, size);
    glBindVertexArray(0);
    _stats.drawCalls += calls;
    _stats.drawn += int(items.size());
    _stats.culled += _list.Culled();
    return calls;
}

// Inflated back faces behind each outlined mesh show only around its edge.
int ScenePass::DrawOutlines(const glm::mat4& viewProj, glm::ivec2 size) {
    int calls = 0;
    const std::vector<DrawList::Item>& items = _list.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        MeshRenderer* r = items[i].renderer;
        if (!r->outlined || r->outlineWidth <= 0.0f)
            continue;
        if (calls == 0) {
            _outline.Use();
            glUniformMatrix4fv(_outlineU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform2f(_outlineU.viewport, float(size.x), float(size.y));
            glCullFace(GL_FRONT);
        }
        glUniform1f(_outlineU.width, r->outlineWidth);
        const Color& c = r->outlineColor;
        glUniform4f(_outlineU.color, c.r, c.g, c.b, c.a);
        MeshOf(r->mesh, items[i].detail).DrawInstances(_instanceBuffer, i, 1);
        ++calls;
    }
    glCullFace(GL_BACK);
    return calls;
}

} // namespace engine
