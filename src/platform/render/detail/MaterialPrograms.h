// Internal: the shader program each material draws with, resolved from its kind and keywords
// plus the frame's keywords (fog, shadows) once, then found again without building a keyword
// list or a description. An entry is made again when the material's keyword revision changes;
// entries no frame asked for in a while are dropped.
#pragma once

#include <cstdint>  // std::uint64_t
#include <unordered_map>

#include "platform/render/Material.h"

namespace velmora {

class ShaderLibrary;
class ShaderProgram;

namespace detail {

inline constexpr const char* STANDARD_SHADER = "Standard";
inline constexpr const char* UNLIT_SHADER = "Unlit";
inline constexpr const char* SKY_SHADER = "Sky";

// The name each kind's sources are registered under in the renderer's library.
const char* ShaderName(Material::ShaderKind kind);

struct FrameKeywords {
    enum class Fog { Off, Linear, Exponential };

    Fog fog = Fog::Off;
    // Only the Standard shader receives shadows; others ignore this.
    bool shadows = false;
};

class MaterialPrograms {
public:
    explicit MaterialPrograms(ShaderLibrary& shaders) : shaders_(shaders) {}

    // Null when the program could not be built (logged once by the library).
    const ShaderProgram* Get(const Material& material, FrameKeywords frame);
    // Call once a frame: forgets the materials no frame has drawn for a while.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }

private:
    static constexpr int FOG_MODES = 3;
    static constexpr int SHADOW_MODES = 2;
    static constexpr int VARIANTS = FOG_MODES * SHADOW_MODES;

    struct Entry {
        std::uint64_t revision = 0;
        std::uint64_t lastFrame = 0;
        bool resolved[VARIANTS] = {};
        const ShaderProgram* programs[VARIANTS] = {};
    };

    ShaderLibrary& shaders_;
    std::unordered_map<const Material*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace detail
}  // namespace velmora
