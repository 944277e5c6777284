// The 2D batch under the interface layer: textured, coloured quads in screen pixels (origin at
// the top left, y down), optionally rotated about a pivot and clipped to a rectangle, drawn in
// submission order. A draw binds one colour texture and one alpha-only texture (glyph pages) at
// once, and each vertex says which it samples, so a run of quads goes on through plain colours,
// glyphs and pictures until it needs a third texture or another clip. Nine-slice images are split
// into quads by the caller.
#pragma once

#include <array>
#include <cstdint>  // std::uint8_t
#include <memory>   // std::unique_ptr
#include <optional>
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

class ShaderProgram;
class Texture;

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct UiQuad {
    // Top-left corner and size before rotation.
    Vector2 position;
    Vector2 size;
    // (u0, v0, u1, v1) as GL samples: v0 at the bottom of the picture, so (0, 0, 1, 1) shows a
    // texture upright.
    Vector4 uvRect{0, 0, 1, 1};
    Color color{1, 1, 1, 1};
    // None draws the plain colour. An R8 texture is used as coverage (glyph atlases).
    const Texture* texture = nullptr;
    // Counter-clockwise on screen, about the pivot given as a fraction of the size.
    float rotationRadians = 0.0f;
    Vector2 pivot{0.5f, 0.5f};
};

// One corner of a quad given corner by corner (screen pixels, GL uv as in UiQuad).
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color{1, 1, 1, 1};
};

class UiBatch {
public:
    // Needs a current GL ES 3 context; null, logged, when its shader cannot be built.
    static std::unique_ptr<UiBatch> Create();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Starts a batch for the bound framebuffer of this size in pixels.
    void Begin(int screenWidth, int screenHeight);
    // Quads added from now on are clipped to `rect` (screen pixels); none clears the clip.
    void SetClip(std::optional<UiRect> rect);
    void Add(const UiQuad& quad);
    // A convex quad from its corners in order around it, for shapes a rotated rectangle cannot
    // give (skewed rects, pie slices of a radial fill); a triangle repeats its last corner.
    void AddQuad(const std::array<UiVertex, 4>& corners, const Texture* texture);
    // Draws everything added since Begin.
    void End();
    int LastDrawCalls() const { return lastDrawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        // What the vertex samples: a Source.
        std::uint8_t source, unused[3];
    };
    enum Source : std::uint8_t { PICTURE = 0, COVERAGE = 1, PLAIN = 2 };
    struct Run {
        const Texture* picture;
        const Texture* coverage;
        std::optional<UiRect> clip;
        int firstQuad;
        int quadCount;
    };

    UiBatch() = default;
    static Source SourceOf(const Texture* texture);
    void AppendRun(const Texture* texture);

    std::unique_ptr<ShaderProgram> program_;
    std::shared_ptr<Texture> white_;
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    int indexCapacityQuads_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::optional<UiRect> clip_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    int lastDrawCalls_ = 0;
};

}  // namespace velmora
