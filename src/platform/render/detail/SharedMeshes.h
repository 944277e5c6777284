// Internal: one GPU copy per mesh content. Levels and the city build the same prop again and again
// (a cone, a kerb, a catalogue car's wheel), each time as a new Mesh; keyed by what they hold,
// they upload once and draw as instances of one mesh. A heavy content also gets a far copy of
// itself (MeshSimplifier) for drawing at a distance. Main thread only.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr, std::weak_ptr
#include <unordered_map>

namespace velmora {

class GpuMesh;
struct Mesh;

namespace detail {

class SharedMeshes {
public:
    // Contents of at least this many triangles get a far copy.
    static constexpr std::size_t FAR_MESH_MIN_TRIANGLES = 256;

    struct Uploads {
        std::shared_ptr<const GpuMesh> mesh;
        // Null for a light content, or when simplifying saved too little.
        std::shared_ptr<const GpuMesh> far;
    };

    // The same number for every mesh of the same content, found once per mesh object; 0 for
    // null.
    std::uint64_t ContentId(const std::shared_ptr<const Mesh>& mesh);
    // The upload of that content (uploaded for the world, see UploadForWorld) and its far copy,
    // shared by every mesh of it; a null mesh when the upload failed.
    Uploads Upload(const std::shared_ptr<const Mesh>& mesh);
    // Mesh::IsClosed of the content, found once.
    bool IsClosed(const std::shared_ptr<const Mesh>& mesh);
    // Forgets contents whose uploads nobody else holds and meshes that went.
    void Prune();
    void Clear();

    // Contents uploaded and not yet pruned.
    int UploadCount() const;

private:
    struct Content {
        std::uint64_t hash = 0;
        // A live mesh of it, which new ones are compared with.
        std::weak_ptr<const Mesh> mesh;
        Uploads gpu;
        bool uploaded = false;
        // -1 until asked.
        int closed = -1;
    };
    struct Seen {
        std::weak_ptr<const Mesh> mesh;
        std::uint64_t id = 0;
    };

    // By id, and the ids of each hash.
    std::unordered_map<std::uint64_t, Content> contents_;
    std::unordered_multimap<std::uint64_t, std::uint64_t> byHash_;
    std::unordered_map<const Mesh*, Seen> seen_;
    std::uint64_t nextId_ = 0;
};

}  // namespace detail
}  // namespace velmora
