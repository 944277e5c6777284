// Meshes keyed by content: a hash over every vertex and index, then a full comparison with the
// first mesh of that hash, so that two different meshes never share an upload.
#include "platform/render/detail/SharedMeshes.h"

#include <cstring>   // std::memcpy
#include <iterator>  // std::next
#include <optional>

#include "platform/render/GpuMesh.h"
#include "platform/render/Mesh.h"
#include "platform/render/detail/MeshSimplifier.h"
#include "platform/render/detail/StaticBatches.h"

namespace velmora {
namespace detail {

namespace {

// FNV-1a over the raw bytes of each array, with the arrays' sizes mixed in.
class ContentHash {
public:
    template <typename T>
    void Add(const std::vector<T>& values) {
        Bytes(values.size());
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        for (std::size_t i = 0; i < values.size() * sizeof(T); ++i) {
            Byte(bytes[i]);
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    void Bytes(std::size_t value) {
        unsigned char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        for (unsigned char byte : bytes) {
            Byte(byte);
        }
    }
    void Byte(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 1099511628211ULL;
    }

    std::uint64_t hash_ = 14695981039346656037ULL;
};

std::uint64_t HashOf(const Mesh& mesh) {
    ContentHash hash;
    hash.Add(mesh.positions);
    hash.Add(mesh.normals);
    hash.Add(mesh.uvs);
    hash.Add(mesh.colors);
    hash.Add(mesh.indices);
    return hash.Value();
}

bool SameContent(const Mesh& a, const Mesh& b) {
    return a.positions == b.positions && a.normals == b.normals && a.uvs == b.uvs &&
           a.colors == b.colors && a.indices == b.indices;
}

}  // namespace

std::uint64_t SharedMeshes::ContentId(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) {
        return 0;
    }
    auto found = seen_.find(mesh.get());
    // An expired entry at this address belonged to a mesh that died; this one is new.
    if (found != seen_.end() && !found->second.mesh.expired()) {
        return found->second.id;
    }
    const std::uint64_t hash = HashOf(*mesh);
    std::uint64_t id = 0;
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last && id == 0; ++it) {
        Content& content = contents_.at(it->second);
        const std::shared_ptr<const Mesh> known = content.mesh.lock();
        if (known == nullptr) {
            content.mesh = mesh;
        }
        if (known == nullptr || SameContent(*known, *mesh)) {
            id = it->second;
        }
    }
    if (id == 0) {
        id = ++nextId_;
        contents_[id] = {hash, mesh, {}, false, -1};
        byHash_.emplace(hash, id);
    }
    seen_[mesh.get()] = {mesh, id};
    return id;
}

SharedMeshes::Uploads SharedMeshes::Upload(const std::shared_ptr<const Mesh>& mesh) {
    const auto found = contents_.find(ContentId(mesh));
    if (found == contents_.end()) {
        return {};
    }
    Content& content = found->second;
    if (!content.uploaded) {
        content.gpu.mesh = UploadForWorld(*mesh);
        if (content.gpu.mesh && mesh->TriangleCount() >= FAR_MESH_MIN_TRIANGLES) {
            if (std::optional<Mesh> far = Simplified(*mesh)) {
                content.gpu.far = UploadForWorld(std::move(*far));
            }
        }
        content.uploaded = true;
    }
    return content.gpu;
}

bool SharedMeshes::IsClosed(const std::shared_ptr<const Mesh>& mesh) {
    const auto found = contents_.find(ContentId(mesh));
    if (found == contents_.end()) {
        return false;
    }
    if (found->second.closed < 0) {
        found->second.closed = mesh->IsClosed() ? 1 : 0;
    }
    return found->second.closed == 1;
}

int SharedMeshes::UploadCount() const {
    int count = 0;
    for (const auto& [id, content] : contents_) {
        count += content.gpu.mesh ? 1 : 0;
    }
    return count;
}

void SharedMeshes::Prune() {
    std::erase_if(seen_, [](const auto& entry) { return entry.second.mesh.expired(); });
    for (const auto& [address, seen] : seen_) {
        // A live mesh of the content takes the place of one that went.
        const auto content = contents_.find(seen.id);
        if (content != contents_.end() && content->second.mesh.expired()) {
            content->second.mesh = seen.mesh;
        }
    }
    for (auto it = contents_.begin(); it != contents_.end();) {
        Content& content = it->second;
        // An upload no batch draws any more is made again when asked for.
        if (content.gpu.mesh && content.gpu.mesh.use_count() == 1) {
            content.gpu = {};
            content.uploaded = false;
        }
        // No mesh of it is left, so nothing will ask for it again.
        it = content.mesh.expired() ? contents_.erase(it) : std::next(it);
    }
    std::erase_if(byHash_, [this](const auto& entry) { return !contents_.contains(entry.second); });
}

void SharedMeshes::Clear() {
    contents_.clear();
    byHash_.clear();
    seen_.clear();
}

}  // namespace detail
}  // namespace velmora
