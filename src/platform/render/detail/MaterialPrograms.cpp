#include "platform/render/detail/MaterialPrograms.h"

#include <string>
#include <vector>

#include "platform/render/ShaderProgram.h"

namespace velmora::detail {

namespace {

// A material unused this many frames leaves the cache; it is resolved again if it comes back.
constexpr std::uint64_t UNUSED_FRAMES = 600;

}  // namespace

const char* ShaderName(Material::ShaderKind kind) {
    switch (kind) {
        case Material::ShaderKind::Standard:
            return STANDARD_SHADER;
        case Material::ShaderKind::Unlit:
            return UNLIT_SHADER;
        case Material::ShaderKind::Sky:
            return SKY_SHADER;
    }
    return STANDARD_SHADER;
}

const ShaderProgram* MaterialPrograms::Get(const Material& material, FrameKeywords frame) {
    Entry& entry = entries_[&material];
    if (entry.revision != material.KeywordRevision()) {
        entry = {};
        entry.revision = material.KeywordRevision();
    }
    entry.lastFrame = frame_;
    const bool shadows = frame.shadows && material.Kind() == Material::ShaderKind::Standard;
    const int variant = static_cast<int>(frame.fog) * SHADOW_MODES + (shadows ? 1 : 0);
    if (!entry.resolved[variant]) {
        std::vector<std::string> keywords(material.Keywords().begin(), material.Keywords().end());
        if (frame.fog == FrameKeywords::Fog::Linear) {
            keywords.emplace_back("FOG_LINEAR");
        } else if (frame.fog == FrameKeywords::Fog::Exponential) {
            keywords.emplace_back("FOG_EXP");
        }
        if (shadows) {
            keywords.emplace_back("SHADOWS");
        }
        entry.programs[variant] = shaders_.Get(ShaderName(material.Kind()), std::move(keywords));
        entry.resolved[variant] = true;
    }
    return entry.programs[variant];
}

void MaterialPrograms::EndFrame() {
    if (++frame_ % UNUSED_FRAMES != 0) {
        return;
    }
    std::erase_if(entries_, [this](const auto& entry) {
        return frame_ - entry.second.lastFrame > UNUSED_FRAMES;
    });
}

}  // namespace velmora::detail
