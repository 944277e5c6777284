// A Mesh uploaded once into a vertex array with one interleaved vertex buffer and an index
// buffer. Attribute locations: 0 position, 1 normal, 2 uv, 3 colour (white when the mesh has none).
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

    // Issues the indexed draw; the caller has bound the program and its state.
    void Draw() const;
    const Bounds& GetBounds() const { return bounds_; }
    std::size_t IndexCount() const { return indexCount_; }
    // Mesh::IsClosed, found once at upload.
    bool IsClosed() const { return closed_; }

private:
    GpuMesh() = default;

    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    std::size_t indexCount_ = 0;
    Bounds bounds_;
    bool closed_ = false;
};

}  // namespace velmora
