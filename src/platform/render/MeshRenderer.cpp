// MeshFilter's sub-meshes and MeshRenderer's materials and its place in the list of drawn
// renderers.
#include "platform/render/MeshRenderer.h"

#include <utility>  // std::move

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/detail/SceneLists.h"

namespace velmora {

namespace {

const std::shared_ptr<const Mesh> NO_MESH;

std::uint64_t NextMeshRevision() {
    static std::uint64_t revision = 0;
    return ++revision;
}

}  // namespace

const std::shared_ptr<const Mesh>& MeshFilter::sharedMesh() const {
    return subMeshes_.empty() ? NO_MESH : subMeshes_.front();
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    std::vector<std::shared_ptr<const Mesh>> meshes;
    if (mesh) {
        meshes.push_back(std::move(mesh));
    }
    SetSubMeshes(std::move(meshes));
}

void MeshFilter::SetSubMeshes(std::vector<std::shared_ptr<const Mesh>> meshes) {
    subMeshes_ = std::move(meshes);
    revision_ = NextMeshRevision();
    // The uploads are looked up again on the next drawn frame.
    gpuMeshes_.clear();
    gpuGeneration_ = 0;
}

MeshRenderer::~MeshRenderer() {
    // Normally OnDisable has done this; a teardown without callbacks must not leave a dangling
    // entry.
    detail::Lists().renderers.Remove(*this);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterials.assign(1, std::move(material));
}

const Material* MeshRenderer::MaterialFor(int index) const {
    if (sharedMaterials.size() == 1) {
        return sharedMaterials.front().get();
    }
    if (index < 0 || static_cast<std::size_t>(index) >= sharedMaterials.size()) {
        return nullptr;
    }
    return sharedMaterials[static_cast<std::size_t>(index)].get();
}

void MeshRenderer::OnEnable() {
    detail::Lists().renderers.Add(*this);
}

void MeshRenderer::OnDisable() {
    detail::Lists().renderers.Remove(*this);
}

MeshFilter* MeshRenderer::Filter() {
    if (MeshFilter* filter = filter_.get()) {
        return filter;
    }
    MeshFilter* found = GetComponent<MeshFilter>();
    filter_ = found;
    return found;
}

std::uint64_t MeshRenderer::MeshRevision() {
    const MeshFilter* filter = Filter();
    return filter != nullptr ? filter->revision_ : 0;
}

}  // namespace velmora
