// Static batching. Sections: looks (materials alike but for their colour); merging a part into a
// batch's mesh; the per-frame check of the members; building cells.
#include "platform/render/detail/StaticBatches.h"

#include <cmath>  // std::floor
#include <utility>

#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace velmora {
namespace detail {

namespace {

const char* const COLOR_PROPERTY = "_Color";

std::uint64_t NextSetId() {
    static std::uint64_t id = 0;
    return ++id;
}

// ---------------------------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------------------------

bool SameValue(const Material::Property& a, const Material::Property& b) {
    if (a.kind != b.kind) {
        return false;
    }
    if (const auto* slot = std::get_if<Material::TextureSlot>(&a.value)) {
        const auto& other = std::get<Material::TextureSlot>(b.value);
        return slot->texture == other.texture && slot->scale == other.scale &&
               slot->offset == other.offset;
    }
    if (const auto* value = std::get_if<float>(&a.value)) {
        return *value == std::get<float>(b.value);
    }
    if (const auto* color = std::get_if<Color>(&a.value)) {
        return *color == std::get<Color>(b.value);
    }
    return std::get<Vector4>(a.value) == std::get<Vector4>(b.value);
}

// Whether one merged mesh may be drawn with either material, its colour baked into the vertices.
bool SameLook(const Material& a, const Material& b) {
    if (&a == &b) {
        return true;
    }
    if (a.Kind() != b.Kind() || a.Mode() != b.Mode() || a.Keywords() != b.Keywords() ||
        a.Properties().size() != b.Properties().size()) {
        return false;
    }
    auto other = b.Properties().begin();
    for (const auto& [name, property] : a.Properties()) {
        if (name != other->first ||
            (name != COLOR_PROPERTY && !SameValue(property, other->second))) {
            return false;
        }
        ++other;
    }
    return true;
}

// The material a batch is drawn with: the look, its colour white.
std::shared_ptr<Material> WhiteCopy(const Material& source) {
    auto copy = std::make_shared<Material>(source.Kind());
    copy->SetRenderMode(source.Mode());
    for (const auto& [name, property] : source.Properties()) {
        if (const auto* slot = std::get_if<Material::TextureSlot>(&property.value)) {
            copy->SetTexture(name, slot->texture);
            copy->SetTextureScale(name, slot->scale);
            copy->SetTextureOffset(name, slot->offset);
        } else if (const auto* value = std::get_if<float>(&property.value)) {
            copy->SetFloat(name, *value);
        } else if (const auto* color = std::get_if<Color>(&property.value)) {
            copy->SetColor(name, name == COLOR_PROPERTY ? Color{1, 1, 1, 1} : *color);
        } else {
            copy->SetVector(name, std::get<Vector4>(property.value));
        }
    }
    for (const std::string& keyword : source.Keywords()) {
        copy->EnableKeyword(keyword);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Merging
// ---------------------------------------------------------------------------------------------

// Adds `part` placed by `model` and tinted by `tint`. A mirroring model turns the triangles round
// so that their fronts still face out. The bounds are left for the caller to compute once.
void AppendPart(Mesh& merged, const Mesh& part, const Matrix4x4& model, const Color& tint) {
    const auto base = static_cast<std::uint32_t>(merged.positions.size());
    const Matrix4x4 normalMatrix = model.TryInverse().value_or(Matrix4x4::Identity).Transpose();
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        merged.positions.push_back(model.MultiplyPoint(part.positions[i]));
        merged.normals.push_back(normalMatrix.MultiplyVector(part.normals[i]).Normalized());
        merged.uvs.push_back(part.uvs[i]);
        const Color own = part.colors.empty() ? Color{1, 1, 1, 1} : part.colors[i];
        merged.colors.push_back({own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a});
    }
    const bool mirrors = Vector3::Dot(Vector3::Cross(model.MultiplyVector({1, 0, 0}),
                                                     model.MultiplyVector({0, 1, 0})),
                                      model.MultiplyVector({0, 0, 1})) < 0.0f;
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        merged.indices.push_back(base + part.indices[i]);
        merged.indices.push_back(base + part.indices[mirrors ? i + 2 : i + 1]);
        merged.indices.push_back(base + part.indices[mirrors ? i + 1 : i + 2]);
    }
}

}  // namespace

std::unique_ptr<GpuMesh> UploadForWorld(Mesh mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return GpuMesh::Upload(mesh);
}

// ---------------------------------------------------------------------------------------------
// The set
// ---------------------------------------------------------------------------------------------

struct StaticBatches::Batch {
    int layer = 0;
    // A look's parts for the main pass, or every opaque casting part of the layer, closed or not,
    // for the shadow map (which needs no look), drawn with the first part's look.
    bool shadowOnly = false;
    bool closed = false;
    // The look's white copy, shared by every cell.
    std::shared_ptr<Material> material;
    Mesh merged;
    // Null when empty or when the upload failed (logged by GpuMesh).
    std::unique_ptr<GpuMesh> gpu;
};

struct StaticBatches::Instance {
    int layer = 0;
    bool castShadows = true;
    std::shared_ptr<const GpuMesh> mesh;
    std::shared_ptr<const GpuMesh> farMesh;
    std::shared_ptr<Material> material;
    Matrix4x4 model;
    Color tint;
};

struct StaticBatches::Cell {
    int x = 0;
    int z = 0;
    // Renderers batched here, and how many of them were found unchanged this frame.
    int members = 0;
    int seen = 0;
    bool dirty = true;
    std::vector<Batch> batches;
    std::vector<Instance> instances;
};

StaticBatches::StaticBatches() : id_(NextSetId()) {}
StaticBatches::~StaticBatches() = default;

int StaticBatches::BatchCount() const {
    int count = 0;
    for (const auto& cell : cells_) {
        for (const Batch& batch : cell->batches) {
            count += batch.gpu ? 1 : 0;
        }
    }
    return count;
}

int StaticBatches::InstanceCount() const {
    int count = 0;
    for (const auto& cell : cells_) {
        count += static_cast<int>(cell->instances.size());
    }
    return count;
}

const std::shared_ptr<Material>& StaticBatches::WhiteLook(
    const std::shared_ptr<Material>& material) {
    for (const Look& look : looks_) {
        if (SameLook(*look.first, *material)) {
            return look.white;
        }
    }
    return looks_.emplace_back(Look{material, WhiteCopy(*material)}).white;
}

int StaticBatches::CellAt(int x, int z) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i]->x == x && cells_[i]->z == z) {
            return static_cast<int>(i);
        }
    }
    auto cell = std::make_unique<Cell>();
    cell->x = x;
    cell->z = z;
    cells_.push_back(std::move(cell));
    return static_cast<int>(cells_.size()) - 1;
}

namespace {

const std::shared_ptr<Material> NO_MATERIAL;

// As MeshRenderer::MaterialFor, kept alive by the batch it starts.
const std::shared_ptr<Material>& MaterialOf(const MeshRenderer& renderer, int index) {
    const auto& materials = renderer.sharedMaterials;
    if (materials.size() == 1) {
        return materials.front();
    }
    return index < static_cast<int>(materials.size()) ? materials[static_cast<std::size_t>(index)]
                                                      : NO_MATERIAL;
}

struct CellCoordinates {
    int x;
    int z;
};

bool Drawable(const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& material) {
    return mesh && material && material->Kind() != Material::ShaderKind::Sky && mesh->IsValid();
}

CellCoordinates CellOf(const MeshRenderer& renderer) {
    const Vector3 position = renderer.transform().position();
    return {static_cast<int>(std::floor(position.x / StaticBatches::CELL_SIZE_M)),
            static_cast<int>(std::floor(position.z / StaticBatches::CELL_SIZE_M))};
}

}  // namespace

void StaticBatches::CountRepeats(const std::vector<MeshRenderer*>& renderers) {
    repeats_.clear();
    for (MeshRenderer* renderer : renderers) {
        const MeshFilter* filter = renderer->isStatic ? renderer->Filter() : nullptr;
        if (filter == nullptr) {
            continue;
        }
        for (int i = 0; i < filter->subMeshCount(); ++i) {
            const auto& mesh = filter->subMeshes()[static_cast<std::size_t>(i)];
            if (Drawable(mesh, MaterialOf(*renderer, i))) {
                ++repeats_[meshes_.ContentId(mesh)];
            }
        }
    }
}

void StaticBatches::Update(const std::vector<MeshRenderer*>& renderers) {
    for (const auto& cell : cells_) {
        cell->seen = 0;
    }
    for (MeshRenderer* renderer : renderers) {
        if (!renderer->isStatic) {
            continue;
        }
        const MeshRenderer::StaticRecord& record = renderer->batched_;
        if (record.set == id_ && record.pose == renderer->transform().changeCount() &&
            record.meshes == renderer->MeshRevision() &&
            record.layer == renderer->gameObject().layer &&
            record.castShadows == renderer->castShadows) {
            ++cells_[static_cast<std::size_t>(record.cell)]->seen;
            continue;
        }
        const CellCoordinates at = CellOf(*renderer);
        cells_[static_cast<std::size_t>(CellAt(at.x, at.z))]->dirty = true;
    }
    bool anyDirty = false;
    for (const auto& cell : cells_) {
        // A member not seen unchanged went, moved or changed: its old cell loses it.
        cell->dirty = cell->dirty || cell->seen != cell->members;
        anyDirty = anyDirty || cell->dirty;
    }
    if (!anyDirty) {
        return;
    }
    for (const auto& cell : cells_) {
        if (cell->dirty) {
            cell->members = 0;
            cell->batches.clear();
            cell->instances.clear();
        }
    }
    // Cells left as they are keep their choice between merging and instancing; either draws the
    // same.
    CountRepeats(renderers);
    for (MeshRenderer* renderer : renderers) {
        if (!renderer->isStatic) {
            continue;
        }
        const CellCoordinates at = CellOf(*renderer);
        const int cell = CellAt(at.x, at.z);
        if (cells_[static_cast<std::size_t>(cell)]->dirty) {
            Add(cell, *renderer);
        }
    }
    for (const auto& cell : cells_) {
        if (!cell->dirty) {
            continue;
        }
        for (Batch& batch : cell->batches) {
            batch.merged.RecalculateBounds();
            if (!batch.merged.indices.empty()) {
                batch.gpu = UploadForWorld(std::move(batch.merged));
            }
            batch.merged = {};
        }
        cell->dirty = false;
        ++cellBuilds_;
    }
    meshes_.Prune();
    std::erase_if(looks_, [](const Look& look) { return look.white.use_count() == 1; });
}

void StaticBatches::Add(int cellIndex, MeshRenderer& renderer) {
    Cell& cell = *cells_[static_cast<std::size_t>(cellIndex)];
    MeshRenderer::StaticRecord& record = renderer.batched_;
    record.set = id_;
    record.pose = renderer.transform().changeCount();
    record.meshes = renderer.MeshRevision();
    record.layer = renderer.gameObject().layer;
    record.castShadows = renderer.castShadows;
    record.cell = cellIndex;
    ++cell.members;
    const MeshFilter* filter = renderer.Filter();
    if (filter == nullptr) {
        return;
    }
    const Matrix4x4& model = renderer.transform().localToWorldMatrix();
    for (int i = 0; i < filter->subMeshCount(); ++i) {
        const std::shared_ptr<const Mesh>& mesh = filter->subMeshes()[static_cast<std::size_t>(i)];
        const std::shared_ptr<Material>& material = MaterialOf(renderer, i);
        if (!Drawable(mesh, material)) {
            continue;
        }
        const std::shared_ptr<Material> look = WhiteLook(material);
        const Color tint = material->GetColor(COLOR_PROPERTY, {1, 1, 1, 1});
        // Transparent parts are drawn one by one, back to front: merged, they cost one draw.
        const auto repeats = repeats_.find(meshes_.ContentId(mesh));
        if (material->Mode() == Material::RenderMode::Opaque && repeats != repeats_.end() &&
            repeats->second >= MIN_REPEATS && mesh->TriangleCount() >= MIN_INSTANCE_TRIANGLES) {
            SharedMeshes::Uploads shared = meshes_.Upload(mesh);
            if (shared.mesh) {
                cell.instances.push_back({record.layer, record.castShadows, std::move(shared.mesh),
                                          std::move(shared.far), look, model, tint});
                continue;
            }
        }
        AppendPart(BatchFor(cell, {record.layer, false, false, look}).merged, *mesh, model, tint);
        if (record.castShadows && material->Mode() == Material::RenderMode::Opaque) {
            const bool closed = meshes_.IsClosed(mesh);
            AppendPart(BatchFor(cell, {record.layer, true, closed, look}).merged, *mesh, model,
                       tint);
        }
    }
}

StaticBatches::Batch& StaticBatches::BatchFor(Cell& cell, const BatchKey& key) {
    for (Batch& batch : cell.batches) {
        if (batch.layer == key.layer && batch.shadowOnly == key.shadowOnly &&
            (key.shadowOnly ? batch.closed == key.closed : batch.material == key.look)) {
            return batch;
        }
    }
    Batch& batch = cell.batches.emplace_back();
    batch.layer = key.layer;
    batch.shadowOnly = key.shadowOnly;
    batch.closed = key.closed;
    batch.material = key.look;
    return batch;
}

void StaticBatches::Collect(std::uint32_t cullingMask, std::vector<DrawItem>& items) const {
    for (const auto& cell : cells_) {
        for (const Batch& batch : cell->batches) {
            if (batch.gpu && batch.layer >= 0 && batch.layer < GameObject::LayerCount &&
                ((cullingMask >> batch.layer) & 1U) != 0) {
                items.push_back({batch.gpu.get(), batch.material.get(), Matrix4x4::Identity,
                                 batch.shadowOnly, Color{1, 1, 1, 1}, nullptr, batch.shadowOnly});
            }
        }
        for (const Instance& instance : cell->instances) {
            if (instance.layer >= 0 && instance.layer < GameObject::LayerCount &&
                ((cullingMask >> instance.layer) & 1U) != 0) {
                items.push_back({instance.mesh.get(), instance.material.get(), instance.model,
                                 instance.castShadows, instance.tint, instance.farMesh.get()});
            }
        }
    }
}

void StaticBatches::Clear() {
    cells_.clear();
    looks_.clear();
    meshes_.Clear();
    id_ = NextSetId();
}

}  // namespace detail
}  // namespace velmora
