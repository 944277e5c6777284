// What a label asks of the text layer and what it gets back: the layout settings, and the
// positioned glyph quads (box space: origin at the box's top-left, y down, in pixels) with the
// measured size of the text.
#pragma once

#include <cstdint>  // std::uint32_t
#include <vector>

#include "platform/text/GlyphAtlas.h"

namespace velmora {

struct TextColor {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;
    bool operator==(const TextColor&) const = default;
};

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
// Auto takes the direction of the paragraph's first strong character (left to right if none).
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextLayoutSettings {
    int pixelSize = 32;
    float boxWidth = 0.0F;
    float boxHeight = 0.0F;
    bool wrap = true;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    // Distance between baselines as a multiple of the face's line height.
    float lineSpacing = 1.0F;
    // Best fit picks the largest size in [minSize, maxSize] at which the text fits the box;
    // `pixelSize` is then ignored.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    // Reads <b>...</b> and <color=#RRGGBB[AA]>...</color>; other text in angle brackets is literal.
    bool richText = true;
    TextDirection direction = TextDirection::Auto;
    TextColor color;

    bool operator==(const TextLayoutSettings&) const = default;
};

struct QuadRect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
};

struct GlyphQuad {
    // Where to draw, in box space.
    QuadRect screen;
    // The glyph's rectangle on its atlas page, in 0..1 texture coordinates, v down.
    QuadRect uv;
    int page = 0;
    TextColor color;
    // The face and glyph drawn, and the index of the first character of the glyph's cluster in
    // the label's plain text (markup removed): which character a quad shows.
    std::uint32_t fontId = 0;
    std::uint32_t glyphId = 0;
    std::uint32_t cluster = 0;
    // The line the glyph is on, from the top.
    int line = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    // Size of the laid-out text: the widest line, and from the first line's top to the last
    // line's bottom.
    float width = 0.0F;
    float height = 0.0F;
    int pixelSize = 0;
    int lineCount = 0;
    // False when the text overflows the box even at the size chosen.
    bool fits = true;
};

}  // namespace velmora
