// Internal: the static mesh renderers (MeshRenderer::isStatic) merged into a few meshes per cell
// of a grid on the ground, one per layer, shadow casting and look, so that fixed content costs a
// few draws per cell and cameras still cull it cell by cell. Materials that differ only in their
// "_Color" share a look: the colour goes into the merged vertices. A cell is built again on the
// frame after one of its renderers moves, goes, stops being static or gets new meshes, or a new
// static renderer arrives in it, so nothing is drawn where it no longer is.
#pragma once

#include <cstdint>  // std::uint64_t, std::uint32_t
#include <memory>   // std::unique_ptr, std::shared_ptr
#include <vector>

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
    // Cells built since the start, to show that an unchanged scene builds nothing.
    int CellBuilds() const { return cellBuilds_; }

private:
    struct Batch;
    struct Cell;

    // The index of the cell, made when there is none.
    int CellAt(int x, int z);
    // Makes the renderer a member of the cell (being built) and merges its parts.
    void Add(int cellIndex, MeshRenderer& renderer);

    // Tells this set's records in the renderers from those of a set that went before.
    std::uint64_t id_;
    std::vector<std::unique_ptr<Cell>> cells_;
    int cellBuilds_ = 0;
};

}  // namespace detail
}  // namespace velmora
