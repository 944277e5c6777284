// Internal: the geometry a graphic hands to the renderer: convex quads in the graphic's local
// space (canvas units, y up) with GL uv, a colour and the texture they sample.
#pragma once

#include <array>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

namespace velmora::ui::detail {

struct TextureSource {
    // A sprite's picture, a page of the glyph atlas, or neither (plain colour).
    const Sprite* sprite = nullptr;
    int atlasPage = -1;
    friend bool operator==(const TextureSource&, const TextureSource&) = default;
};

struct MeshQuad {
    // Corners in order around the quad.
    std::array<Vector2, 4> positions;
    std::array<Vector2, 4> uvs;
    Color color = Color::White;
    TextureSource texture;
};

struct UiMesh {
    std::vector<MeshQuad> quads;

    void Clear() { quads.clear(); }
    // An axis-aligned rect with uv (u0, v0) at its bottom-left and (u1, v1) at its top-right.
    void AddRect(const Rect& rect, float u0, float v0, float u1, float v1, const Color& color,
                 TextureSource texture) {
        quads.push_back(
            MeshQuad{{Vector2{rect.xMin(), rect.yMin()}, Vector2{rect.xMin(), rect.yMax()},
                      Vector2{rect.xMax(), rect.yMax()}, Vector2{rect.xMax(), rect.yMin()}},
                     {Vector2{u0, v0}, Vector2{u0, v1}, Vector2{u1, v1}, Vector2{u1, v0}},
                     color,
                     texture});
    }
};

}  // namespace velmora::ui::detail
