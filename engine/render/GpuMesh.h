#pragma once

#include <cstdint>

namespace engine {

struct MeshData;

// A mesh uploaded to the GPU: vertex array, vertex and index buffers.
// Attributes: 0 position, 1 normal, 2 uv, 3 smooth normal.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;

private:
    unsigned _vao = 0;
    unsigned _buffers[2] = {};
    int32_t _indexCount = 0;
};

} // namespace engine
