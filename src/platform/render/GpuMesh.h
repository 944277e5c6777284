// A Mesh uploaded once into a vertex array with one interleaved vertex buffer and an index
// buffer. Attribute locations: 0 position, 1 normal, 2 uv, 3 colour (white when the mesh has none);
// 4 to 7 the model matrix's columns, 8 to 10 the normal matrix's and 11 the tint, read from an
// instance buffer by DrawInstanced and left to a constant value (glVertexAttrib) by Draw.
#pragma once

#include <cstddef>  // std::size_t
#include <memory>   // std::unique_ptr

#include "platform/render/Mesh.h"

namespace velmora {

class GpuMesh {
public:
    // An invalid or empty mesh is logged and yields null.
    static std::unique_ptr<GpuMesh> Upload(const Mesh& mesh);

    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    static constexpr unsigned int MODEL_ATTRIBUTE = 4;
    static constexpr unsigned int NORMAL_MATRIX_ATTRIBUTE = 8;
    static constexpr unsigned int TINT_ATTRIBUTE = 11;
    // An instance in the buffer: the model matrix (16 floats, column by column), the normal
    // matrix (9), then the tint (4, multiplying the vertex colours).
    static constexpr int INSTANCE_FLOATS = 29;
    static constexpr int TINT_FLOAT = 25;

    // Issues the indexed draw; the caller has bound the program and its state.
    void Draw() const;
    // Draws `instances` copies, each placed by its entry in `instanceBuffer`.
    void DrawInstanced(int instances, unsigned int instanceBuffer) const;
    const Bounds& GetBounds() const { return bounds_; }
    std::size_t IndexCount() const { return indexCount_; }
    // Mesh::IsClosed, found once at upload.
    bool IsClosed() const { return closed_; }

private:
    GpuMesh() = default;

    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    // Made by the first DrawInstanced, reading its instance buffer.
    mutable unsigned int instancedArray_ = 0;
    mutable unsigned int instancedBuffer_ = 0;
    std::size_t indexCount_ = 0;
    Bounds bounds_;
    bool closed_ = false;
};

}  // namespace velmora
