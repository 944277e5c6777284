// Internal: the static mesh renderers (MeshRenderer::isStatic) merged into a few meshes per cell
// of a grid on the ground, one per layer and look for the main pass and one per layer for the
// shadow map (two: closed and open parts), so that fixed content costs a few draws per cell and
// cameras still cull it cell by cell. Materials that differ only in their
// "_Color" share a look: the colour goes into the merged vertices. A cell is built again on the
// frame after one of its renderers moves, goes, stops being static or gets new meshes, or a new
// static renderer arrives in it, so nothing is drawn where it no longer is.
// Opaque parts whose mesh content repeats (a level's cones, kerbs, the wheels and bodies of parked
// cars of one model) are not merged: they are kept as instances of one shared upload with their own
// place and colour, so that the renderer draws all copies of one mesh and look in one call and
// culls each copy on its own.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t, std::uint32_t
#include <memory>   // std::unique_ptr, std::shared_ptr
#include <unordered_map>
#include <vector>

#include "platform/render/detail/SharedMeshes.h"

namespace velmora {

class GpuMesh;
class Material;
class MeshRenderer;
struct DrawItem;
struct Mesh;

namespace detail {

// A mesh uploaded for the left-handed world: the view mirrors it, so a front face reaches the
// screen clockwise while the renderer keeps counter-clockwise faces, hence reversed triangles.
std::unique_ptr<GpuMesh> UploadForWorld(Mesh mesh);

class StaticBatches {
public:
    // Edge of a cell on the ground, in metres: small enough for the cells out of view to be
    // culled, large enough that a parking level has only a few.
    static constexpr float CELL_SIZE_M = 32.0f;
    // A mesh content found this many times among the static parts, of at least this many
    // triangles, is drawn as instances; lighter ones cost less merged (no draw of their own).
    static constexpr int MIN_REPEATS = 2;
    static constexpr std::size_t MIN_INSTANCE_TRIANGLES = 256;

    StaticBatches();
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // Once per frame, with every drawn renderer (the dynamic ones are skipped): builds the cells
    // whose members changed. Allocates nothing when none did.
    void Update(const std::vector<MeshRenderer*>& renderers);
    // The merged meshes on the layers of `cullingMask`.
    void Collect(std::uint32_t cullingMask, std::vector<DrawItem>& items) const;
    // Drops the GPU meshes (the context went); the next Update builds every cell again.
    void Clear();

    int CellCount() const { return static_cast<int>(cells_.size()); }
    int BatchCount() const;
    // The static parts kept as instances of a shared mesh, and the meshes they share.
    int InstanceCount() const;
    int SharedMeshCount() const { return meshes_.UploadCount(); }
    // Cells built since the start, to show that an unchanged scene builds nothing.
    int CellBuilds() const { return cellBuilds_; }

private:
    struct Batch;
    struct BatchKey {
        int layer;
        bool shadowOnly;
        bool closed;
        const std::shared_ptr<Material>& look;
    };
    struct Instance;
    struct Cell;
    // A material and its copy with a white colour, which every part of that look is drawn with
    // (the colour goes into the vertices or the instance).
    struct Look {
        std::shared_ptr<const Material> first;
        std::shared_ptr<Material> white;
    };

    const std::shared_ptr<Material>& WhiteLook(const std::shared_ptr<Material>& material);
    // How often each mesh content occurs among the static parts.
    void CountRepeats(const std::vector<MeshRenderer*>& renderers);

    // The index of the cell, made when there is none.
    int CellAt(int x, int z);
    // Makes the renderer a member of the cell (being built) and merges its parts.
    void Add(int cellIndex, MeshRenderer& renderer);
    // The cell's batch of that key, made when there is none.
    Batch& BatchFor(Cell& cell, const BatchKey& key);

    // Tells this set's records in the renderers from those of a set that went before.
    std::uint64_t id_;
    std::vector<std::unique_ptr<Cell>> cells_;
    std::vector<Look> looks_;
    SharedMeshes meshes_;
    std::unordered_map<std::uint64_t, int> repeats_;
    int cellBuilds_ = 0;
};

}  // namespace detail
}  // namespace velmora
