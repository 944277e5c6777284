// Internal: a graphic's mesh mapped to screen pixels with its final colours, kept until the mesh,
// the rect's place on the screen or the colour changes.
#pragma once

#include <array>
#include <cstdint>  // std::uint64_t
#include <vector>

#include "platform/render/UiBatch.h"
#include "platform/runtime/Math.h"
#include "platform/ui/detail/UiMesh.h"

namespace velmora::ui::detail {

struct GraphicCache {
    std::vector<std::array<UiVertex, 4>> quads;
    std::vector<TextureSource> textures;
    std::uint64_t meshVersion = 0;
    std::uint64_t rectVersion = 0;
    Color color;
    bool valid = false;
};

}  // namespace velmora::ui::detail
