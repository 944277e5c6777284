// The two steps of laying out a label at one pixel size: `ShapeText` runs bidi, itemises into
// runs of one face, script and direction, shapes them with HarfBuzz and breaks lines (nothing is
// rasterised, so best fit can try sizes cheaply); `EmitQuads` aligns the lines in the box and
// turns glyphs into atlas quads.
#pragma once

#include <cstdint>  // std::uint32_t
#include <vector>

#include "platform/text/TextLayout.h"
#include "platform/text/detail/RichText.h"

namespace velmora {
class Font;
class FontFamily;
class GlyphAtlas;
}  // namespace velmora

namespace velmora::detail {

struct PlacedGlyph {
    const Font* font = nullptr;
    std::uint32_t glyphId = 0;
    std::uint32_t cluster = 0;
    // Pen position from the line's left edge and the baseline (y up), in pixels.
    float x = 0.0F;
    float y = 0.0F;
    TextColor color;
};

struct ShapedLine {
    // In visual order, left to right.
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0F;
};

struct ShapedText {
    std::vector<ShapedLine> lines;
    int pixelSize = 0;
    float ascender = 0.0F;
    float lineHeight = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    // A word had to be cut because it alone is wider than the box.
    bool wordsBroken = false;
};

ShapedText ShapeText(const FontFamily& family, const RichText& text,
                     const TextLayoutSettings& settings, int pixelSize);
// Within the box, and no word cut.
bool Fits(const ShapedText& shaped, const TextLayoutSettings& settings);
TextLayout EmitQuads(const ShapedText& shaped, GlyphAtlas& atlas,
                     const TextLayoutSettings& settings);

}  // namespace velmora::detail
