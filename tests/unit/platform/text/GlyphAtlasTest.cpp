// The glyph atlas: one entry per (face, glyph, size), glyph pixels really on the page, the dirty
// rectangle, and a new page when one is full.
#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>  // std::pair

#include "TextTestFonts.h"
#include "platform/text/Font.h"
#include "platform/text/TextShaper.h"

namespace velmora {
namespace {

// Edges may touch: a rectangle 10 wide at x 0 lies inside another 10 wide at x 0.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(GlyphAtlasTest, CachesByFaceGlyphAndSizeAndDrawsIntoThePage) {
    const Font& font = *test::GameFonts()->Primary();
    GlyphAtlas atlas(256);
    const AtlasGlyph& a = atlas.Glyph(font, font.GlyphIndex(U'a'), 32);
    const AtlasGlyph& again = atlas.Glyph(font, font.GlyphIndex(U'a'), 32);
    // Compares addresses, not contents: the second request must return the same entry. The
    // references are also read after later insertions, so entries must not move as the atlas
    // grows.
    EXPECT_EQ(&a, &again);
    const AtlasGlyph& larger = atlas.Glyph(font, font.GlyphIndex(U'a'), 48);
    // Three requests but two entries, since only the size 48 differs.
    EXPECT_EQ(atlas.GlyphCount(), 2U);
    ASSERT_FALSE(a.rect.Empty());
    EXPECT_GT(larger.rect.height, a.rect.height);

    const AtlasPage& page = atlas.Page(0);
    int covered = 0;
    for (int y = a.rect.y; y < a.rect.y + a.rect.height; ++y) {
        for (int x = a.rect.x; x < a.rect.x + a.rect.width; ++x) {
            // Pixels are stored row by row, one coverage value each; above 128 counts as more than
            // half covered.
            covered += page.pixels[static_cast<std::size_t>(y) * page.width + x] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 10);
    EXPECT_TRUE(Inside(a.rect, page.dirty));
    EXPECT_TRUE(Inside(larger.rect, page.dirty));
    atlas.ClearDirty(0);
    EXPECT_TRUE(atlas.Page(0).dirty.Empty());
    const AtlasGlyph& next = atlas.Glyph(font, font.GlyphIndex(U'b'), 32);
    // After clearing, "b" is the only new drawing, so the dirty rectangle must be exactly its own
    // and not still include the earlier glyphs.
    EXPECT_EQ(atlas.Page(0).dirty, next.rect);
}

TEST(GlyphAtlasTest, OpensPagesWhenFullWithoutOverlap) {
    TextShaper shaper(128);
    shaper.RegisterFamily(test::GameFonts());
    TextLayoutSettings settings;
    settings.pixelSize = 40;
    const auto layout = shaper.Layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz",
                                      "NotoSans", settings);
    EXPECT_GT(shaper.Atlas().PageCount(), 1U);
    // Keyed by page and top-left corner, so the same corner on two pages is no clash. Only corners
    // are compared, not whole areas.
    std::set<std::pair<int, std::pair<float, float>>> seen;
    for (const GlyphQuad& quad : layout->quads) {
        ASSERT_LT(static_cast<std::size_t>(quad.page), shaper.Atlas().PageCount());
        EXPECT_GE(quad.uv.x, 0.0F);
        EXPECT_GE(quad.uv.y, 0.0F);
        EXPECT_LE(quad.uv.x + quad.uv.width, 1.0F);
        EXPECT_LE(quad.uv.y + quad.uv.height, 1.0F);
        // Distinct letters never share a spot.
        EXPECT_TRUE(seen.insert({quad.page, {quad.uv.x, quad.uv.y}}).second);
    }
    // A glyph larger than a page is refused and drawn as nothing.
    GlyphAtlas tiny(16);
    // A 64-pixel "W" cannot fit a page 16 pixels wide, so the returned entry has an empty
    // rectangle.
    EXPECT_TRUE(tiny.Glyph(*test::GameFonts()->Primary(),
                           test::GameFonts()->Primary()->GlyphIndex(U'W'), 64)
                    .rect.Empty());
}

}  // namespace
}  // namespace velmora
