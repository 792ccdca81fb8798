#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct MeshData;

// A mesh uploaded to the GPU: vertex array, vertex and index buffers.
// Attributes: 0 position, 1 normal, 2 uv, 3 smooth normal; per instance
// 4-7 the model matrix, 8-10 the normal matrix, 11 the colour.
class GpuMesh {
public:
    // What each copy of an instanced draw reads.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normalMatrix;
        glm::vec4 color;
    };

    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // count copies in one call, their Instances read from buffer from the first one on.
    void DrawInstances(unsigned buffer, size_t first, int count) const;
    int IndexCount() const { return _indexCount; }

private:
    unsigned _vao = 0;
    unsigned _buffers[2] = {};
    int32_t _indexCount = 0;
};

} // namespace engine
