#include "engine/render/ShadowPass.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <utility>

namespace engine {
namespace {

// Half the side of the square the map covers, and how far ahead of the
// camera its middle lies (metres).
constexpr float kReach = 15.0f;
constexpr float kAhead = 8.0f;
// Casters this far behind the region towards the light still cast into it.
constexpr float kDepthMargin = 60.0f;

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0)); }
)";

const char* kDepthFragment = R"(
void main() {}
)";

// Whether a one-sided mesh (a plane or a quad) turns its face to the
// light: only faces turned away are drawn into the map, so it has none there.
bool FacesTheLight(const MeshRenderer& r, const glm::mat4& model, glm::vec3 lightForward) {
    glm::vec3 normal;
    if (r.mesh == PrimitiveType::Plane)
        normal = {0, 1, 0};
    else if (r.mesh == PrimitiveType::Quad)
        normal = {0, 0, -1};
    else
        return false;
    // A mirrored transform turns the winding, and with it which face is culled.
    const glm::mat3 m(model);
    if (glm::determinant(m) <= 0.0f)
        return false;
    // The world normal is the inverse transpose's; its dot with a direction d
    // is the local normal's with the inverse applied to d.
    return glm::dot(normal, glm::inverse(m) * lightForward) < 0.0f;
}

} // namespace

ShadowPass::~ShadowPass() {
    if (!Window::HasCurrentContext())
        return;
    Free();
    if (_instanceBuffer)
        glDeleteBuffers(1, &_instanceBuffer);
}

void ShadowPass::Free() {
    if (_framebuffer)
        glDeleteFramebuffers(1, &_framebuffer);
    if (_map.texture)
        glDeleteTextures(1, &_map.texture);
    _framebuffer = 0;
    _map.texture = 0;
    _size = 0;
}

bool ShadowPass::Build() {
    _depth.Define("shadow depth", kDepthVertex, kDepthFragment,
                  [this](const ShaderProgram& p) { _viewProj = p.Uniform("uViewProj"); });
    glGenBuffers(1, &_instanceBuffer);
    return true;
}

bool ShadowPass::Ensure(int size, int taps) {
    if (_framebuffer && _size == size) {
        Filter(taps);
        return true;
    }
    Free();
    glGenTextures(1, &_map.texture);
    glBindTexture(GL_TEXTURE_2D, _map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _map.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("ShadowPass: a {}x{} shadow map is incomplete; no shadows", size, size);
        Free();
        return false;
    }
    _size = size;
    _bilinear = -1;
    Filter(taps);
    return true;
}

void ShadowPass::Filter(int taps) {
    // One tap compares the nearest texel; four taps are each a bilinear 2x2
    // comparison, which costs a software rasteriser several times as much.
    const int bilinear = taps > 1 ? 1 : 0;
    if (bilinear == _bilinear)
        return;
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, _map.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    _bilinear = bilinear;
}

int ShadowPass::Draw(RenderScene& scene, const Camera* camera, const Light* light, int size, int taps,
                     const Meshes& meshes, TextureCache& textures) {
    _map.on = false;
    if (!camera || !light || !light->shadows || size <= 0 || !Ensure(size, taps))
        return 0;

    // The light's axes; up is any direction across the light.
    const glm::vec3 forward = glm::normalize(light->Direction());
    const glm::vec3 across = std::abs(forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 right = glm::normalize(glm::cross(across, forward));
    const glm::vec3 up = glm::cross(forward, right);

    // The region's middle ahead of the camera on the ground plane, snapped
    // to whole texels across the light.
    const Transform& eye = camera->GetTransform();
    glm::vec3 look = eye.Forward();
    look.y = 0.0f;
    look = glm::dot(look, look) > 1e-6f ? glm::normalize(look) : glm::vec3(0.0f);
    glm::vec3 middle = eye.Position() + look * kAhead;
    const float texelMetres = 2.0f * kReach / float(size);
    auto snap = [&](float v) { return std::floor(v / texelMetres) * texelMetres; };
    const float x = snap(glm::dot(middle, right));
    const float y = snap(glm::dot(middle, up));
    const float z = glm::dot(middle, forward) - (kReach + kDepthMargin);
    const float depth = 2.0f * (kReach + kDepthMargin);

    // World to light space: x, y across the light, z along it from the near plane.
    glm::mat4 toLight(1.0f);
    for (int c = 0; c < 3; ++c) {
        toLight[c][0] = right[c];
        toLight[c][1] = up[c];
        toLight[c][2] = forward[c];
    }
    toLight[3] = glm::vec4(-x, -y, -z, 1.0f);
    glm::mat4 toClip(1.0f);
    toClip[0][0] = 1.0f / kReach;
    toClip[1][1] = 1.0f / kReach;
    toClip[2][2] = 2.0f / depth;
    toClip[3][2] = -1.0f;
    const glm::mat4 lightViewProj = toClip * toLight;
    glm::mat4 toMap(0.5f);
    toMap[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    _map.worldToMap = toMap * lightViewProj;
    _map.texel = 1.0f / float(size);
    _map.texelMetres = texelMetres;
    _map.taps = taps;

    // The casters the light sees, by mesh, so each mesh is one instanced call.
    const glm::vec3 lightEye = right * x + up * y + forward * z;
    _list.Build(scene, lightViewProj, lightEye, textures, 0.0f);
    // Round ones drawn as coarse as keeps their shadow's outline within two
    // texels, by the radius of their round section: the middle one of the
    // box's half sizes (a standing cylinder's radius, not its height).
    _casters.clear();
    for (const DrawList::Item& item : _list.Items()) {
        const MeshRenderer& r = *item.renderer;
        if (!r.castShadows || FacesTheLight(r, item.model, forward))
            continue;
        const Bounds world = MeshRenderer::MeshBounds(r.mesh).Transformed(item.model);
        const glm::vec3 e = world.extents;
        const float radius = std::max(std::min(e.x, e.y), std::min(std::max(e.x, e.y), e.z));
        _casters.push_back({&item, DrawList::DetailAt(r.mesh, radius / (2.0f * texelMetres))});
    }
    std::sort(_casters.begin(), _casters.end(), [](const Caster& a, const Caster& b) {
        return std::pair(a.item->renderer->mesh, a.detail) < std::pair(b.item->renderer->mesh, b.detail);
    });
    _instances.resize(_casters.size());
    _casterBoxes.clear();
    _toLight = toLight;
    for (size_t i = 0; i < _casters.size(); ++i) {
        const DrawList::Item& caster = *_casters[i].item;
        _instances[i].model = caster.model;
        const Bounds box =
            MeshRenderer::MeshBounds(caster.renderer->mesh).Transformed(toLight * caster.model);
        _casterBoxes.push_back({caster.renderer, box.center - box.extents, box.center + box.extents});
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instances.size() * sizeof(GpuMesh::Instance)),
                 _instances.data(), GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Only the faces turned away from the light: half the work, and a lit
    // face is never compared with its own depth. The light's axes are
    // left-handed like a camera's, so its front faces wind clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    _depth.Use();
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    int calls = 0;
    for (size_t first = 0; first < _casters.size();) {
        const PrimitiveType mesh = _casters[first].item->renderer->mesh;
        const int detail = _casters[first].detail;
        size_t end = first + 1;
        while (end < _casters.size() && _casters[end].item->renderer->mesh == mesh &&
               _casters[end].detail == detail)
            ++end;
        meshes[size_t(mesh)][size_t(detail)]->DrawInstances(_instanceBuffer, first, int(end - first));
        ++calls;
        first = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _map.on = true;
    return calls;
}

bool ShadowPass::Shades(const MeshRenderer& renderer, const glm::mat4& model) const {
    if (!_map.on)
        return false;
    const Bounds box = MeshRenderer::MeshBounds(renderer.mesh).Transformed(_toLight * model);
    // The lookup reaches a little past the caster's outline: a few texels of margin.
    const glm::vec3 reach = box.extents + glm::vec3(glm::vec2(4.0f * _map.texelMetres), 0.0f);
    const glm::vec3 min = box.center - reach, max = box.center + reach;
    const bool convex = renderer.mesh != PrimitiveType::Arrow;
    for (const CasterBox& c : _casterBoxes) {
        if (c.renderer == &renderer && convex)
            continue;
        if (c.min.z < max.z && c.min.x < max.x && c.max.x > min.x && c.min.y < max.y && c.max.y > min.y)
            return true;
    }
    return false;
}

} // namespace engine
