// The mesh family of components: MeshFilter holds what an object looks like (shared CPU meshes,
// one per sub-mesh), MeshRenderer how it is drawn (its materials, whether it casts shadows; the
// object's layer decides which cameras see it). Meshes are immutable once shared: the scene
// renderer uploads each one once, however many objects use it; to change a shape, set a new mesh.
// Meshes are wound as MeshBuilder makes them: the cross product of a triangle's edges points out
// of its front.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class GpuMesh;
class Material;
struct Mesh;

namespace detail {
template <typename T>
class SlotList;
struct SceneDraw;
class StaticBatches;
}  // namespace detail

class MeshFilter final : public Component {
public:
    // The first sub-mesh, or null.
    const std::shared_ptr<const Mesh>& sharedMesh() const;
    // Makes `mesh` the only sub-mesh (none when null).
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

    const std::vector<std::shared_ptr<const Mesh>>& subMeshes() const { return subMeshes_; }
    void SetSubMeshes(std::vector<std::shared_ptr<const Mesh>> meshes);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }

private:
    friend struct detail::SceneDraw;
    friend class MeshRenderer;

    std::vector<std::shared_ptr<const Mesh>> subMeshes_;
    // New for every SetSubMeshes of any filter, so that a static batch can tell new meshes.
    std::uint64_t revision_ = 0;
    // The uploaded copies, one per sub-mesh (null where an upload failed), valid while
    // `gpuGeneration_` names the scene renderer's live GPU state.
    std::vector<const GpuMesh*> gpuMeshes_;
    std::uint64_t gpuGeneration_ = 0;
};

class MeshRenderer final : public Component {
public:
    // One material serves every sub-mesh; otherwise sub-mesh i is drawn with material i, and a
    // sub-mesh without one (or with a null one) is not drawn.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    // Fixed content (the ground, walls, parked cars): merged at the first drawn frame with the
    // static renderers near it into a few large meshes, which cost a draw per look instead of
    // one per part. Moving it, destroying it, disabling it, changing its layer, shadows or meshes
    // rebuilds its part of the scene on the next drawn frame; its materials are read then, so
    // a material changed later shows only after such a rebuild.
    bool isStatic = false;

    ~MeshRenderer() override;

    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    // Makes `material` the only one.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The material sub-mesh `index` is drawn with, or null.
    const Material* MaterialFor(int index) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::SlotList<MeshRenderer>;
    friend struct detail::SceneDraw;
    friend class detail::StaticBatches;

    // What the static batch this renderer is part of took from it.
    struct StaticRecord {
        std::uint64_t set = 0;
        std::uint64_t pose = 0;
        std::uint64_t meshes = 0;
        int cell = -1;
        int layer = 0;
        bool castShadows = true;
    };

    // The sibling MeshFilter, found again only while there is none.
    MeshFilter* Filter();
    // The filter's revision, 0 without one.
    std::uint64_t MeshRevision();

    Ref<MeshFilter> filter_;
    int listSlot_ = -1;
    StaticRecord batched_;
};

}  // namespace velmora
