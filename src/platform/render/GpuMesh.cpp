// Interleaving and upload of meshes into GL buffers.
#include "platform/render/GpuMesh.h"

#include <epoxy/gl.h>  // buffers and vertex arrays

#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;
};

// Points the bound vertex array's per-vertex attributes at an interleaved vertex buffer.
void BindVertexAttributes(GLuint vertexBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const struct {
        GLuint location;
        GLint size;
        std::size_t offset;
    } attributes[] = {{0, 3, offsetof(Vertex, position)},
                      {1, 3, offsetof(Vertex, normal)},
                      {2, 2, offsetof(Vertex, uv)},
                      {3, 4, offsetof(Vertex, color)}};
    for (const auto& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

}  // namespace

std::unique_ptr<GpuMesh> GpuMesh::Upload(const Mesh& mesh) {
    if (!mesh.IsValid() || mesh.indices.empty()) {
        Log::Error("GpuMesh | Upload | the mesh is empty or inconsistent (" +
                   std::to_string(mesh.VertexCount()) + " vertices, " +
                   std::to_string(mesh.indices.size()) + " indices)");
        return nullptr;
    }
    std::vector<Vertex> vertices(mesh.VertexCount());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {mesh.positions[i], mesh.normals[i], mesh.uvs[i],
                       mesh.colors.empty() ? Color{1, 1, 1, 1} : mesh.colors[i]};
    }
    std::unique_ptr<GpuMesh> gpu(new GpuMesh());
    gpu->indexCount_ = mesh.indices.size();
    gpu->bounds_ = mesh.bounds;
    gpu->closed_ = mesh.IsClosed();
    GLuint vertexArray = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    gpu->vertexArray_ = vertexArray;
    gpu->vertexBuffer_ = buffers[0];
    gpu->indexBuffer_ = buffers[1];
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    BindVertexAttributes(buffers[0]);
    glBindVertexArray(0);
    return gpu;
}

GpuMesh::~GpuMesh() {
    const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    const GLuint arrays[2] = {vertexArray_, instancedArray_};
    glDeleteVertexArrays(instancedArray_ != 0 ? 2 : 1, arrays);
    glDeleteBuffers(2, buffers);
}

void GpuMesh::Draw() const {
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::DrawInstanced(int instances, unsigned int instanceBuffer) const {
    // A vertex array of its own, made at the first instanced draw, so that neither draw changes
    // the other's vertex state.
    if (instancedArray_ == 0 || instancedBuffer_ != instanceBuffer) {
        GLuint vertexArray = instancedArray_;
        if (vertexArray == 0) {
            glGenVertexArrays(1, &vertexArray);
        }
        instancedArray_ = vertexArray;
        instancedBuffer_ = instanceBuffer;
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        BindVertexAttributes(vertexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto stride = static_cast<GLsizei>(INSTANCE_FLOATS * sizeof(float));
        const auto attribute = [&](GLuint location, GLint size, std::size_t firstFloat) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(firstFloat * sizeof(float)));
            glVertexAttribDivisor(location, 1);
        };
        for (GLuint column = 0; column < 4; ++column) {
            attribute(MODEL_ATTRIBUTE + column, 4, column * 4);
        }
        for (GLuint column = 0; column < 3; ++column) {
            attribute(NORMAL_MATRIX_ATTRIBUTE + column, 3, 16 + column * 3);
        }
        attribute(TINT_ATTRIBUTE, 4, TINT_FLOAT);
    } else {
        glBindVertexArray(instancedArray_);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT,
                            nullptr, instances);
}

}  // namespace velmora
