#include "engine/render/Frustum.h"

#include "engine/mesh/MeshData.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Bounds Bounds::Of(const MeshData& mesh) {
    if (mesh.vertices.empty())
        return {};
    glm::vec3 low = mesh.vertices[0].position, high = low;
    for (const MeshVertex& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Each world axis of the box takes the absolute reach of every local axis.
    glm::vec3 center = glm::vec3(m * glm::vec4(this->center, 1.0f));
    glm::vec3 reach{0.0f};
    for (int axis = 0; axis < 3; ++axis)
        reach += glm::abs(glm::vec3(m[axis])) * extents[axis];
    return {center, reach};
}

Frustum::Frustum(const glm::mat4& viewProjection) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    glm::mat4 rows = glm::transpose(viewProjection);
    _planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const glm::vec4& p : _planes) {
        glm::vec3 n{p};
        if (glm::dot(n, box.center) + glm::dot(glm::abs(n), box.extents) + p.w < 0.0f)
            return false;
    }
    return true;
}

} // namespace engine
