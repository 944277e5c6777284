// Materials: a shader kind, named properties (float, colour, vector, texture with tiling and
// offset) and keywords. A new material starts with its kind's full property set at defaults:
//   Standard: "_Color", "_MainTex", "_OcclusionMap", "_OcclusionStrength", "_Metallic",
//             "_Glossiness", "_EmissionColor", "_DetailAlbedoMap" (used with "_DETAIL_MULX2")
//   Unlit:    "_Color", "_MainTex"
//   Sky:      "_ZenithColor", "_HorizonColor", "_GroundColor", "_SunColor", "_SunSize" (degrees)
// Colours are authored as seen on screen (sRGB); the lit shader lights them in linear space.
#pragma once

#include <cstdint>  // std::uint64_t
#include <map>
#include <memory>  // std::shared_ptr
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/Math.h"

namespace velmora {

class Texture;

class Material {
public:
    enum class ShaderKind { Standard, Unlit, Sky };
    enum class PropertyKind { Float, Color, Vector, Texture };
    enum class RenderMode { Opaque, Transparent };

    struct TextureSlot {
        std::shared_ptr<const Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };

    struct Property {
        PropertyKind kind = PropertyKind::Float;
        std::variant<float, Color, Vector4, TextureSlot> value;
    };

    explicit Material(ShaderKind kind);
    // A Standard material of one colour, metalness and smoothness ("_Color", "_Metallic",
    // "_Glossiness"); everything else at its default.
    static std::shared_ptr<Material> CreateStandard(const Color& color, float metallic,
                                                    float glossiness);

    ShaderKind Kind() const { return kind_; }
    RenderMode Mode() const { return mode_; }
    // Transparent materials blend with what is behind them and are drawn back to front.
    void SetRenderMode(RenderMode mode) { mode_ = mode; }

    void SetFloat(const std::string& name, float value);
    void SetColor(const std::string& name, const Color& value);
    void SetVector(const std::string& name, const Vector4& value);
    void SetTexture(const std::string& name, std::shared_ptr<const Texture> texture);
    // Tiling and offset of a texture property (the property is created without a texture).
    void SetTextureScale(const std::string& name, const Vector2& scale);
    void SetTextureOffset(const std::string& name, const Vector2& offset);

    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::Clear) const;
    Vector4 GetVector(std::string_view name, const Vector4& fallback = Vector4::Zero) const;
    const TextureSlot* GetTexture(std::string_view name) const;
    const std::map<std::string, Property, std::less<>>& Properties() const { return properties_; }

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }
    // Changes whenever the keywords do, and differs between any two materials, so that a cache
    // of what the keywords select can tell a stale entry (or a new material at a reused address).
    std::uint64_t KeywordRevision() const { return keywordRevision_; }

private:
    TextureSlot& Slot(const std::string& name);

    ShaderKind kind_;
    RenderMode mode_ = RenderMode::Opaque;
    std::map<std::string, Property, std::less<>> properties_;
    std::set<std::string, std::less<>> keywords_;
    std::uint64_t keywordRevision_;
};

}  // namespace velmora
