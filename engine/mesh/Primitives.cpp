#include "engine/mesh/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr int kSegments = 32; // around Y at full detail, with half as many rings from pole to pole

// Segments around Y at a level of detail.
int SegmentsAt(int detail) {
    return kSegments >> std::clamp(detail, 0, Primitives::kDetailLevels - 1);
}

// A surface p(u, v) on a grid of nu x nv cells, u and v in 0..1, where
// cross(dp/dv, dp/du) points outside. Zero-area triangles (at poles) are left out.
using Surface = std::function<MeshVertex(float u, float v)>;

void AddGrid(MeshData& mesh, int nu, int nv, const Surface& surface) {
    auto base = uint32_t(mesh.vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            mesh.vertices.push_back(surface(float(i) / float(nu), float(j) / float(nv)));
    auto at = [&](int i, int j) { return base + uint32_t(j * (nu + 1) + i); };
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        glm::vec3 pa = mesh.vertices[a].position;
        glm::vec3 n = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
        if (glm::length(n) > 1e-9f)
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            add(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
}

// A point of a profile revolved about Y: distance from the axis, height, and
// the normal in the (outwards, up) plane.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;
};

// Revolves a profile listed from bottom to top around the outside.
void AddRevolved(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    int nv = int(profile.size()) - 1;
    AddGrid(mesh, segments, nv, [&](float u, float v) {
        const ProfilePoint& p = profile[size_t(std::lround(v * float(nv)))];
        float a = u * glm::two_pi<float>();
        glm::vec3 dir{std::cos(a), 0.0f, std::sin(a)};
        glm::vec3 n = glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0));
        return MeshVertex{dir * p.radius + glm::vec3(0, p.y, 0), n, {u, 1.0f - v}};
    });
}

// A flat face: u runs to the right and v up as seen from outside.
void AddFace(MeshData& mesh, glm::vec3 center, glm::vec3 normal, glm::vec3 up, glm::vec2 size, int cells) {
    glm::vec3 right = glm::cross(normal, up);
    AddGrid(mesh, cells, cells, [&](float u, float v) {
        glm::vec3 p = center + right * ((u - 0.5f) * size.x) + up * ((v - 0.5f) * size.y);
        return MeshVertex{p, normal, {u, 1.0f - v}};
    });
}

std::vector<ProfilePoint> Arc(float radius, float yOffset, float fromAngle, float toAngle, int steps) {
    std::vector<ProfilePoint> out;
    for (int k = 0; k <= steps; ++k) {
        float a = fromAngle + (toAngle - fromAngle) * float(k) / float(steps);
        float c = std::abs(std::cos(a)) < 1e-6f ? 0.0f : std::cos(a); // poles exactly on the axis
        out.push_back({radius * c, yOffset + radius * std::sin(a), {c, std::sin(a)}});
    }
    return out;
}

MeshData MakeCube() {
    MeshData m;
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    for (glm::vec3 n : {x, -x, z, -z})
        AddFace(m, n * 0.5f, n, y, {1, 1}, 1);
    AddFace(m, y * 0.5f, y, z, {1, 1}, 1);
    AddFace(m, -y * 0.5f, -y, -z, {1, 1}, 1);
    return m;
}

MeshData MakeCapsule(int segments) {
    const float h = glm::half_pi<float>();
    const int rings = segments / 2;
    std::vector<ProfilePoint> profile = Arc(0.5f, -0.5f, -h, 0.0f, rings / 2);
    std::vector<ProfilePoint> top = Arc(0.5f, 0.5f, 0.0f, h, rings / 2);
    profile.insert(profile.end(), top.begin(), top.end());
    MeshData m;
    AddRevolved(m, profile, segments);
    return m;
}

MeshData MakeCylinder(int segments) {
    MeshData m;
    const glm::vec2 up{0, 1}, down{0, -1}, out{1, 0};
    AddRevolved(m, {{0.0f, -1.0f, down}, {0.5f, -1.0f, down}}, segments);
    AddRevolved(m, {{0.5f, -1.0f, out}, {0.5f, 1.0f, out}}, segments);
    AddRevolved(m, {{0.5f, 1.0f, up}, {0.0f, 1.0f, up}}, segments);
    return m;
}

MeshData MakeArrow(int segments) {
    // The head's cone from its tip up to its rim, its flat top around the
    // shaft, then the shaft and its top.
    constexpr float kTip = -0.5f, kNeck = 0.0f, kTop = 0.5f, kHead = 0.5f, kShaft = 0.2f;
    const glm::vec2 side = glm::normalize(glm::vec2(kNeck - kTip, -kHead)), up{0, 1}, out{1, 0};
    MeshData m;
    AddRevolved(m, {{0.0f, kTip, side}, {kHead, kNeck, side}}, segments);
    AddRevolved(m, {{kHead, kNeck, up}, {kShaft, kNeck, up}}, segments);
    AddRevolved(m, {{kShaft, kNeck, out}, {kShaft, kTop, out}}, segments);
    AddRevolved(m, {{kShaft, kTop, up}, {0.0f, kTop, up}}, segments);
    return m;
}

MeshData Build(PrimitiveType type, int detail) {
    const int segments = SegmentsAt(detail);
    MeshData m;
    switch (type) {
    case PrimitiveType::Cube:
        m = MakeCube();
        break;
    case PrimitiveType::Sphere:
        AddRevolved(m, Arc(0.5f, 0.0f, -glm::half_pi<float>(), glm::half_pi<float>(), segments / 2),
                    segments);
        break;
    case PrimitiveType::Capsule:
        m = MakeCapsule(segments);
        break;
    case PrimitiveType::Cylinder:
        m = MakeCylinder(segments);
        break;
    case PrimitiveType::Plane:
        AddFace(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10}, 10);
        break;
    case PrimitiveType::Quad:
        AddFace(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 1}, 1);
        break;
    case PrimitiveType::Arrow:
        m = MakeArrow(segments);
        break;
    }
    m.ComputeSmoothNormals();
    return m;
}

} // namespace

MeshData Primitives::Make(PrimitiveType type, int detail) {
    return Build(type, detail);
}

const MeshData& Primitives::Get(PrimitiveType type, int detail) {
    static const std::array<std::array<MeshData, kDetailLevels>, kTypeCount> made = [] {
        std::array<std::array<MeshData, kDetailLevels>, kTypeCount> all;
        for (size_t t = 0; t < all.size(); ++t)
            for (int d = 0; d < kDetailLevels; ++d)
                all[t][size_t(d)] = Build(PrimitiveType(t), d);
        return all;
    }();
    return made[size_t(type)][size_t(std::clamp(detail, 0, kDetailLevels - 1))];
}

} // namespace engine
