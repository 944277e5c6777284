// Material property storage and each shader kind's defaults.
#include "platform/render/Material.h"

#include <atomic>

namespace velmora {

namespace {

std::uint64_t NextKeywordRevision() {
    static std::atomic<std::uint64_t> revision{0};
    return ++revision;
}

}  // namespace

std::shared_ptr<Material> Material::CreateStandard(const Color& color, float metallic,
                                                   float glossiness) {
    auto material = std::make_shared<Material>(ShaderKind::Standard);
    material->SetColor("_Color", color);
    material->SetFloat("_Metallic", metallic);
    material->SetFloat("_Glossiness", glossiness);
    return material;
}

Material::Material(ShaderKind kind) : kind_(kind), keywordRevision_(NextKeywordRevision()) {
    switch (kind) {
        case ShaderKind::Standard:
            SetColor("_Color", {1, 1, 1, 1});
            Slot("_MainTex");
            Slot("_OcclusionMap");
            SetFloat("_OcclusionStrength", 1.0f);
            SetFloat("_Metallic", 0.0f);
            SetFloat("_Glossiness", 0.5f);
            SetColor("_EmissionColor", {0, 0, 0, 1});
            Slot("_DetailAlbedoMap");
            break;
        case ShaderKind::Unlit:
            SetColor("_Color", {1, 1, 1, 1});
            Slot("_MainTex");
            break;
        case ShaderKind::Sky:
            SetColor("_ZenithColor", {0.25f, 0.47f, 0.85f, 1});
            SetColor("_HorizonColor", {0.75f, 0.85f, 0.95f, 1});
            SetColor("_GroundColor", {0.36f, 0.34f, 0.31f, 1});
            SetColor("_SunColor", {1.0f, 0.96f, 0.85f, 1});
            SetFloat("_SunSize", 1.5f);
            break;
    }
}

// Whatever the name held before is dropped, even a texture slot with its tiling.
void Material::SetFloat(const std::string& name, float value) {
    properties_[name] = {PropertyKind::Float, value};
}

void Material::SetColor(const std::string& name, const Color& value) {
    properties_[name] = {PropertyKind::Color, value};
}

void Material::SetVector(const std::string& name, const Vector4& value) {
    properties_[name] = {PropertyKind::Vector, value};
}

// A new name gets a default entry tagged Float, so it takes the same branch as an entry of another
// kind and becomes an empty slot. An existing slot is left alone, which lets texture, scale and
// offset be set in any order without resetting one another.
Material::TextureSlot& Material::Slot(const std::string& name) {
    Property& property = properties_[name];
    if (property.kind != PropertyKind::Texture) {
        property = {PropertyKind::Texture, TextureSlot{}};
    }
    return std::get<TextureSlot>(property.value);
}

void Material::SetTexture(const std::string& name, std::shared_ptr<const Texture> texture) {
    Slot(name).texture = std::move(texture);
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale) {
    Slot(name).scale = scale;
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset) {
    Slot(name).offset = offset;
}

bool Material::HasProperty(std::string_view name) const {
    return properties_.contains(name);
}

// The tag is tested before std::get, which would throw if the variant held another type.
float Material::GetFloat(std::string_view name, float fallback) const {
    const auto it = properties_.find(name);
    return it != properties_.end() && it->second.kind == PropertyKind::Float
               ? std::get<float>(it->second.value)
               : fallback;
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const auto it = properties_.find(name);
    return it != properties_.end() && it->second.kind == PropertyKind::Color
               ? std::get<Color>(it->second.value)
               : fallback;
}

Vector4 Material::GetVector(std::string_view name, const Vector4& fallback) const {
    const auto it = properties_.find(name);
    return it != properties_.end() && it->second.kind == PropertyKind::Vector
               ? std::get<Vector4>(it->second.value)
               : fallback;
}

// A non-null result can still hold a null texture. The pointer refers into the map and stops being
// valid once the name is set to another kind.
const Material::TextureSlot* Material::GetTexture(std::string_view name) const {
    const auto it = properties_.find(name);
    return it != properties_.end() && it->second.kind == PropertyKind::Texture
               ? &std::get<TextureSlot>(it->second.value)
               : nullptr;
}

void Material::EnableKeyword(const std::string& keyword) {
    if (keywords_.insert(keyword).second) {
        keywordRevision_ = NextKeywordRevision();
    }
}

void Material::DisableKeyword(const std::string& keyword) {
    if (keywords_.erase(keyword) > 0) {
        keywordRevision_ = NextKeywordRevision();
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.contains(keyword);
}

}  // namespace velmora
