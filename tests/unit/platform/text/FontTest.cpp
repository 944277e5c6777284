// Font faces: a glyph is rasterised only up to the size limit, so a font file describing a huge
// glyph (or a huge size asked for) cannot make its bitmap take gigabytes.
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include "TextTestFonts.h"
#include "platform/runtime/Log.h"

namespace velmora {
namespace {

TEST(FontTest, RasterisesGlyphsUpToTheSizeLimitOnly) {
    const Font& font = *test::GameFonts()->Primary();
    struct Case {
        char32_t character;
        int pixelSize;
        bool drawn;
    };
    // "W" is wider than tall, "l" taller than wide: each side is checked.
    const Case cases[] = {{U'W', 64, true},
                          {U'l', 64, true},
                          {U'W', 700, true},
                          {U'W', 1500, false},
                          {U'l', 1500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.character) << " at " << c.pixelSize);
        LogCapture log;
        const GlyphBitmap bitmap = font.Rasterize(font.GlyphIndex(c.character), c.pixelSize);
        if (c.drawn) {
            EXPECT_GT(bitmap.width, 0);
            EXPECT_LE(bitmap.width, 1024);
            EXPECT_LE(bitmap.height, 1024);
            EXPECT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(bitmap.width) * bitmap.height);
            EXPECT_EQ(log.Count(LogLevel::Warning), 0U);
        } else {
            EXPECT_EQ(bitmap.width, 0);
            EXPECT_TRUE(bitmap.pixels.empty());
            EXPECT_EQ(log.Count(LogLevel::Warning, "Font | Rasterize | glyph "), 1U);
            EXPECT_EQ(log.Count(LogLevel::Warning, "is larger than 1024 px"), 1U);
        }
    }
}

}  // namespace
}  // namespace velmora
