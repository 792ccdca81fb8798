/*
 * Uploads a mesh once and draws many copies of it per call. The constructor records the vertex
 * layout and index buffer in a vertex array; DrawInstances adds the caller's instance buffer to
 * that same array. Construction and drawing need a current GL context.
 */
#include "engine/render/GpuMesh.h"

#include "engine/mesh/MeshData.h"
#include "engine/render/Window.h"

#include <cstddef>
#include <epoxy/gl.h>

namespace engine {

GpuMesh::GpuMesh(const MeshData& data) : _indexCount(int32_t(data.indices.size())) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(2, _buffers);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be bound here and the index buffer must
    // not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 2, offsetof(MeshVertex, uv));
    attribute(3, 3, offsetof(MeshVertex, smoothNormal));
    // The instance attributes step once per copy; their buffer is bound per draw.
    for (GLuint index = 4; index <= 11; ++index) {
        // A divisor of 1 moves these on per copy, not per vertex.
        glEnableVertexAttribArray(index);
        glVertexAttribDivisor(index, 1);
    }
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (!Window::HasCurrentContext())
        return;
    glDeleteBuffers(2, _buffers);
    glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::DrawInstances(unsigned buffer, size_t first, int count) const {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The first instance is chosen by shifting the attribute offsets, so these are set again on
    // each draw.
    const size_t base = first * sizeof(Instance);
    // A matrix takes one attribute per column: model column 2 is attribute 6, 32 bytes into the
    // Instance.
    auto columns = [base](GLuint index, int count, GLint size, size_t offset) {
        for (int i = 0; i < count; ++i)
            glVertexAttribPointer(
                index + GLuint(i), size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<const void*>(base + offset + size_t(i * size) * sizeof(float)));
    };
    columns(4, 4, 4, offsetof(Instance, model));
    columns(8, 3, 3, offsetof(Instance, normalMatrix));
    columns(11, 1, 4, offsetof(Instance, color));
    glDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr, count);
}

} // namespace engine
