#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct MeshData;

// An axis-aligned box by its centre and half sizes.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    // The box around every vertex of a mesh.
    static Bounds Of(const MeshData& mesh);
    // The world box around this (object space) box moved by a transform.
    Bounds Transformed(const glm::mat4& localToWorld) const;
};

// The six planes of what a view-projection matrix shows (an OpenGL clip
// volume), for any camera: a perspective view or a light's box.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the box lies wholly outside one of the planes, so a
    // box that may show is never left out.
    bool Intersects(const Bounds& box) const;

private:
    // (normal, distance): a point p is inside when dot(normal, p) + distance >= 0.
    std::array<glm::vec4, 6> _planes;
};

} // namespace engine
