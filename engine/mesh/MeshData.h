#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// One vertex of a mesh: position, normal, texture coordinate, and the normal
// averaged over every vertex at the same position (the outline pushes along
// it, so hard edges do not open cracks in the silhouette).
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec3 smoothNormal{0.0f};
};

// Triangles by index; cross(b - a, c - a) points along the outside normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Fills smoothNormal from the normals of vertices sharing a position.
    void ComputeSmoothNormals();
};

} // namespace engine
