/*
 * Draws the 3D scene through one camera into whatever framebuffer the caller has bound, and counts
 * what it did. Build sets up the programs, meshes and instance buffer once; after that, each frame
 * runs DrawShadows before Draw, because Draw reads the shadow map left in _shadows. Draw turns the
 * scene into a list of items and batches, uploads one instance per item, then draws batches, sky
 * and outlines from that same list and buffer. _stats adds up over all these calls until TakeStats
 * empties it.
 */
#include "engine/render/ScenePass.h"

#include "engine/core/GameObject.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Sky.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <string>

namespace engine {
namespace {

// Built with TEXTURED when the batch has a picture, PER_PIXEL for lighting
// per pixel and SHADOW_TAPS (the filter's comparisons) where the sun's
// shadow map is looked up. Without a light the light colour is black and
// the ambient white, so unlit meshes show their plain colour with no branch. A tiled picture is mapped onto
// each face from the face's own axes at the object's scale, so one copy
// covers the same metres on a long wall and on a short one.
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
uniform float uTileSize; // metres per copy of the picture; 0 for the mesh's uv
out vec2 vUv;
#endif
#ifdef SHADOW_TAPS
uniform mat4 uWorldToShadow;
uniform float uShadowOffset; // metres
out vec3 vShadow;
#endif
#ifdef PER_PIXEL
out vec3 vNormal;
flat out vec4 vColor;
#else
out vec4 vColor;
#ifdef SHADOW_TAPS
out vec3 vSun; // what the sun adds where it is not shaded
#endif
#endif
void main() {
    vec3 normal = aNormalMatrix * aNormal;
#ifdef PER_PIXEL
    vNormal = normal;
    vColor = aColor;
#else
    float facing = max(dot(normalize(normal), uLightDir), 0.0);
#ifdef SHADOW_TAPS
    vColor = vec4(aColor.rgb * uAmbient, aColor.a);
    vSun = aColor.rgb * uLightColor * facing;
#else
    vec3 light = uAmbient + uLightColor * facing;
#ifdef TEXTURED
    vColor = vec4(aColor.rgb * light, aColor.a);
#else
    vColor = vec4(min(aColor.rgb * light, vec3(1.0)), aColor.a);
#endif
#endif
#endif
#ifdef TEXTURED
    vUv = aUv;
    if (uTileSize > 0.0) {
        vec3 scale = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
        vec3 p = aPosition * scale;
        vec3 n = abs(aNormal);
        vec2 face = n.y >= max(n.x, n.z) ? p.xz : (n.x >= n.z ? p.zy : p.xy);
        vUv = vec2(face.x, -face.y) / uTileSize;
    }
#endif
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef SHADOW_TAPS
    // Looked up a little off the surface, so that it does not shade itself.
    vShadow = (uWorldToShadow * vec4(world.xyz + normalize(normal) * uShadowOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

// Sunlight is scaled by how much of the shadow map's filter sees the light:
// the nearest texel's comparison (SHADOW_TAPS 1) or four bilinear ones
// around the point (SHADOW_TAPS 4), fading out towards the map's edge. No
// branch: a software rasteriser would run both sides for every pixel.
const char* kLitFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOW_TAPS
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float Sunlit() {
    vec2 edge = abs(vShadow.xy - 0.5) * 2.0;
    float fade = smoothstep(0.8, 1.0, max(edge.x, edge.y));
#if SHADOW_TAPS >= 4
    float d = uShadowTexel * 0.75;
    float seen = 0.25 * (texture(uShadowMap, vShadow + vec3(-d, -d, 0.0)) +
                         texture(uShadowMap, vShadow + vec3(d, -d, 0.0)) +
                         texture(uShadowMap, vShadow + vec3(-d, d, 0.0)) +
                         texture(uShadowMap, vShadow + vec3(d, d, 0.0)));
#else
    float seen = texture(uShadowMap, vShadow);
#endif
    return mix(seen, 1.0, fade);
}
#endif
#ifdef PER_PIXEL
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#else
in vec4 vColor;
#ifdef SHADOW_TAPS
in vec3 vSun;
#endif
#endif
out vec4 fragColor;
void main() {
#if defined(PER_PIXEL) || defined(TEXTURED) || defined(SHADOW_TAPS)
    vec4 albedo = vColor;
#if defined(SHADOW_TAPS) && !defined(PER_PIXEL)
    albedo.rgb += vSun * Sunlit();
#endif
#ifdef TEXTURED
    albedo *= texture(uTexture, vUv);
#endif
#ifdef PER_PIXEL
    float sun = max(dot(normalize(vNormal), uLightDir), 0.0);
#ifdef SHADOW_TAPS
    sun *= Sunlit();
#endif
    albedo.rgb *= uAmbient + uLightColor * sun;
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

// The shadow filters a lit program is built for: none, the nearest texel, four bilinear taps.
constexpr int kShadowTaps[] = {0, 1, 4};

} // namespace

ScenePass::ScenePass() = default;

// Deleting a buffer needs a current GL context, so without one the name is simply dropped.
ScenePass::~ScenePass() {
    if (_instanceBuffer && Window::HasCurrentContext())
        glDeleteBuffers(1, &_instanceBuffer);
}

bool ScenePass::Build() {
    for (size_t i = 0; i < _lit.size(); ++i) {
        // The index packs the variant: bit 0 is the picture, bit 1 the per-pixel lighting, and i /
        // 4 picks the shadow filter. So 7 is textured, per pixel and one tap, since 7 / 4 = 1.
        // LitFor computes the same index and must change together with this.
        const bool textured = i & 1, perPixel = i & 2;
        const int taps = kShadowTaps[i / 4];
        std::string defines = std::string(textured ? "#define TEXTURED\n" : "") +
                              (perPixel ? "#define PER_PIXEL\n" : "") +
                              (taps ? "#define SHADOW_TAPS " + std::to_string(taps) + "\n" : "");
        Lit& lit = _lit[i];
        // The callback keeps a reference to an element of _lit and may run long after Build
        // returns. That holds because _lit is a fixed array inside an object that cannot be
        // copied.
        lit.program.Define(std::string("lit") + (textured ? " textured" : "") +
                               (perPixel ? " per pixel" : "") +
                               (taps ? " shadowed by " + std::to_string(taps) : ""),
                           defines + kLitVertex, defines + kLitFragment, [&lit](const ShaderProgram& p) {
                               lit.viewProj = p.Uniform("uViewProj");
                               lit.lightDir = p.Uniform("uLightDir");
                               lit.lightColor = p.Uniform("uLightColor");
                               lit.ambient = p.Uniform("uAmbient");
                               lit.texture = p.Uniform("uTexture");
                               lit.tileSize = p.Uniform("uTileSize");
                               lit.worldToShadow = p.Uniform("uWorldToShadow");
                               lit.shadowOffset = p.Uniform("uShadowOffset");
                               lit.shadowMap = p.Uniform("uShadowMap");
                               lit.shadowTexel = p.Uniform("uShadowTexel");
                           });
    }
    _outline.Define("outline", kOutlineVertex, kOutlineFragment, [this](const ShaderProgram& p) {
        _outlineU = {p.Uniform("uViewProj"), p.Uniform("uViewport"), p.Uniform("uWidth"),
                     p.Uniform("uColor")};
    });
    // Types and detail levels are used directly as indices, here and in MeshOf, so PrimitiveType's
    // values must run from 0 without gaps.
    for (size_t t = 0; t < _meshes.size(); ++t)
        for (int d = 0; d < Primitives::kDetailLevels; ++d)
            _meshes[t][size_t(d)] = std::make_unique<GpuMesh>(Primitives::Get(PrimitiveType(t), d));
    glGenBuffers(1, &_instanceBuffer);
    // The sky is not built when the shadow pass fails.
    return _shadows.Build() && _sky.Build();
}

// Builds at most one program per call, so a caller can spread the work over several frames by
// calling until it returns false. LitFor follows the current per-pixel setting, so changing that
// or the quality can make more programs due after a false.
bool ScenePass::BuildAhead() {
    // Only the lit programs the quality level draws with: each holds about a
    // megabyte of the driver's, so the others are built when a level that
    // draws with them is first drawn.
    const int taps = _quality.shadowMapSize > 0 ? _quality.shadowTaps : 0;
    // The programs without a shadow lookup are needed even with shadows on, for batches no shadow
    // reaches. With shadows off both passes of the loop name the same two programs, and the second
    // finds them built.
    for (int shadowTaps : {0, taps})
        for (bool textured : {false, true})
            if (LitFor(textured, shadowTaps).program.BuildAhead())
                return true;
    return _shadows.BuildAhead() || _sky.BuildAhead() || _outline.BuildAhead();
}

ScenePass::Lit& ScenePass::LitFor(bool textured, int shadowTaps) {
    // Tap counts between the built filters round down: 2 or 3 use the single tap, 4 or more the
    // four taps. A textured, per-pixel batch with four taps gets 1 + 2 + 4 * 2 = 11, the last of
    // the twelve programs.
    const size_t filter = shadowTaps >= kShadowTaps[2] ? 2 : shadowTaps > 0 ? 1 : 0;
    return _lit[(textured ? 1 : 0) + (_perPixel ? 2 : 0) + 4 * filter];
}

// Must come before Draw in a frame, which takes both the map and the test of what it can shade
// from _shadows. The calls made here go into _stats but not into the count Draw returns.
void ScenePass::DrawShadows(RenderScene& scene, const Camera* camera, TextureCache& textures) {
    _stats.drawCalls += _shadows.Draw(scene, camera, scene.MainLight(), _quality.shadowMapSize,
                                      _quality.shadowTaps, _meshes, textures);
}

// Reading also resets, so the numbers cover all shadow and scene draws since the previous call,
// whichever camera they were for.
RenderStats ScenePass::TakeStats() {
    RenderStats s = _stats;
    _stats = {};
    return s;
}

int ScenePass::Draw(RenderScene& scene, Camera* camera, TextureCache& textures, glm::ivec2 size,
                    float pixelScale) {
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor box and the depth mask. A leftover scissor would clear just part
    // of the target, and a mask left off would keep the old depths.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    Color clear = camera ? camera->clearColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the target is still cleared, to black. An empty size has to stop here
    // because the aspect ratio below divides by the height.
    if (!camera || size.x <= 0 || size.y <= 0)
        return 0;

    glm::mat4 projection = camera->ProjectionMatrix(float(size.x) / float(size.y));
    glm::mat4 viewProj = projection * camera->ViewMatrix();
    // The pixels a length of one unit covers at distance 1, with a perspective projection. A 60
    // degree view has projection[1][1] of about 1.732, so 720 rows give 1.732 * 720 * 0.5, about
    // 624.
    float pixelsPerUnit = projection[1][1] * float(size.y) * 0.5f;
    // Culled against a view that ends at the draw distance; what it keeps is drawn whole.
    const glm::vec3 eye = camera->GetTransform().Position();
    glm::mat4 cullViewProj = viewProj;
    // Only the culling matrix gets the nearer far plane. The meshes are still projected with
    // viewProj, so one that straddles the draw distance is not sliced there.
    if (_quality.drawDistance < camera->farClipPlane) {
        // A field of view of 0 or 180 degrees has no usable perspective matrix, hence the clamp.
        // The far plane is likewise kept at least twice as far as the near one: with a near plane
        // of 0.3 and a draw distance of 0 it lands at 0.6 instead of making the depth range empty
        // or negative.
        const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f));
        const float nearPlane = std::max(camera->nearClipPlane, 1e-4f);
        cullViewProj = glm::perspectiveLH_NO(fov, float(size.x) / float(size.y), nearPlane,
                                             std::max(_quality.drawDistance, nearPlane * 2.0f)) *
                       camera->ViewMatrix();
    }
    const ShadowMap& shadows = _shadows.Map();
    DrawList::Shaded shaded;
    // With culling off every renderer counts as reachable by a shadow, so the result can be
    // compared with the culled one.
    if (shadows.on)
        shaded = [this](const MeshRenderer& r, const glm::mat4& model) {
            return !_culling || _shadows.Shades(r, model);
        };
    _list.Build(scene, cullViewProj, eye, textures, pixelsPerUnit, _culling, shaded);
    const std::vector<DrawList::Item>& items = _list.Items();
    _instances.resize(items.size());
    // Instances keep the order of the items. The batches' first and count, and the item index in
    // DrawOutlines, address this buffer on that understanding, so neither may be reordered alone.
    for (size_t i = 0; i < items.size(); ++i) {
        const glm::mat4& model = items[i].model;
        const Color& c = items[i].renderer->material.color;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // mesh stretched by 2 along x has its normals' x halved. The shaders normalise the result,
        // so its length does not matter.
        _instances[i] = {model, glm::transpose(glm::inverse(glm::mat3(model))), {c.r, c.g, c.b, c.a}};
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Respecifying the whole buffer lets the driver hand out fresh storage instead of waiting for
    // earlier draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instances.size() * sizeof(GpuMesh::Instance)),
                 _instances.data(), GL_STREAM_DRAW);

    // All the state the meshes rely on is set again here, since other passes change it;
    // SceneTarget::End, for one, turns depth testing and face culling off.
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
        // The shaders want the direction towards the light, the reverse of the way it shines. They
        // use it without normalising, so any other length would scale the brightness.
        toLight = -glm::normalize(light->Direction());
        Color c = light->color, a = light->ambientColor;
        lightColor = glm::vec3(c.r, c.g, c.b) * light->intensity;
        ambient = {a.r, a.g, a.b};
    }
    if (shadows.on) {
        // The shadow map stays on unit 1 for all batches while pictures change on unit 0. Unit 0
        // is made active again so that later texture binds do not replace the map.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows.texture);
        glActiveTexture(GL_TEXTURE0);
    }
    // Starts empty in each Draw, so the first batch always uploads this camera's matrices and
    // light, even if its program is still the one in use from before.
    const Lit* bound = nullptr;
    bool blending = false;
    int calls = 0;
    for (const DrawList::Batch& batch : _list.Batches()) {
        const Lit& lit = LitFor(batch.picture != nullptr, batch.shaded ? shadows.taps : 0);
        if (&lit != bound) {
            lit.program.Use();
            glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(lit.lightDir, 1, glm::value_ptr(toLight));
            glUniform3fv(lit.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(lit.ambient, 1, glm::value_ptr(ambient));
            // Programs built without a picture do not have this uniform. GL ignores a value set at
            // location -1, so no test is needed.
            glUniform1i(lit.texture, 0);
            // The shadow uniforms exist just in the variants with a lookup. The offset moves the
            // lookup point one shadow texel's width, in metres, along the normal.
            if (batch.shaded) {
                glUniformMatrix4fv(lit.worldToShadow, 1, GL_FALSE, glm::value_ptr(shadows.worldToMap));
                glUniform1f(lit.shadowOffset, shadows.texelMetres);
                glUniform1i(lit.shadowMap, 1);
                glUniform1f(lit.shadowTexel, shadows.texel);
            }
            bound = &lit;
        }
        // Blending is switched on once and stays on for the rest of the loop, so opaque batches
        // have to come before transparent ones in the list. An opaque batch placed later would be
        // blended and leave no depth.
        if (batch.transparent && !blending) {
            // Over what is already drawn, without hiding what is drawn after.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (batch.picture) {
            // Set per batch, not with the program's other uniforms, because batches that share a
            // program can tile at different sizes.
            glUniform1f(lit.tileSize, batch.tileSize);
            textures.Bind(batch.picture, batch.tileSize > 0.0f);
        }
        MeshOf(batch.mesh, batch.detail).DrawInstances(_instanceBuffer, batch.first, int(batch.count));
        ++calls;
        // A batch of one gains nothing from instancing and is left out of this count.
        if (batch.count > 1)
            _stats.instanced += int(batch.count);
        if (batch.shaded)
            _stats.shadowed += int(batch.count);
    }
    glDisable(GL_BLEND);
    // Depth writes must be back on before the outlines, and before the next clear of a depth
    // buffer.
    glDepthMask(GL_TRUE);
    textures.Bind(nullptr);
    if (Sky* sky = Sky::Current()) {
        _sky.Draw(*sky, viewProj, eye);
        ++calls;
    }

    // Outlines come last and reuse the item list and the instance buffer filled above, so nothing
    // in between may rebuild either.
    calls += DrawOutlines(viewProj, size, pixelScale);
    glBindVertexArray(0);
    _stats.drawCalls += calls;
    _stats.drawn += int(items.size());
    _stats.culled += _list.Culled();
    return calls;
}

// Inflated back faces behind each outlined mesh show only around its edge.
int ScenePass::DrawOutlines(const glm::mat4& viewProj, glm::ivec2 size, float pixelScale) {
    int calls = 0;
    const std::vector<DrawList::Item>& items = _list.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        MeshRenderer* r = items[i].renderer;
        // Program, shared uniforms and culling are set at the first outlined item, so a scene
        // without outlines pays for none of it.
        if (!r->outlined || r->outlineWidth <= 0.0f)
            continue;
        if (calls == 0) {
            _outline.Use();
            glUniformMatrix4fv(_outlineU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform2f(_outlineU.viewport, float(size.x), float(size.y));
            glCullFace(GL_FRONT);
        }
        // The width is in pixels of the picture finally shown. At half render scale pixelScale is
        // 0.5, so a 4 pixel outline is drawn 2 pixels wide and is 4 again once stretched.
        glUniform1f(_outlineU.width, r->outlineWidth * pixelScale);
        const Color& c = r->outlineColor;
        glUniform4f(_outlineU.color, c.r, c.g, c.b, c.a);
        // Width and colour are uniforms, so each outline is its own draw of a single instance. It
        // uses the same detail level as the mesh, so that the two shapes match.
        MeshOf(r->mesh, items[i].detail).DrawInstances(_instanceBuffer, i, 1);
        ++calls;
    }
    glCullFace(GL_BACK);
    return calls;
}

} // namespace engine
