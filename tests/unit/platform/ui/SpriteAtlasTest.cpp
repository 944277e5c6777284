// The sprite atlas: pictures keep their pixels with their edges repeated around them, never
// overlap, open a new page when one is full, map uv onto their own rect, and large pictures and
// strips stay out.
#include <gtest/gtest.h>

#include <algorithm>  // std::clamp
#include <cstdint>    // std::uint8_t
#include <vector>

#include "platform/ui/detail/SpriteAtlas.h"

namespace velmora::ui::detail {
namespace {

// Every pixel different: its picture, column and row in the first three channels.
velmora::Image Picture(int index, int width, int height) {
    velmora::Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(index + 1), static_cast<std::uint8_t>(x),
                                 static_cast<std::uint8_t>(y), 255});
        }
    }
    return image;
}

constexpr SpriteAtlasDefinition SMALL{16, 2, 8};

TEST(SpriteAtlasTest, PicturesKeepTheirPixelsAndRepeatTheirEdgesIntoThePadding) {
    SpriteAtlas atlas(SMALL);
    std::vector<velmora::Image> pictures;
    std::vector<AtlasPlacement> placements;
    // Padded to 7x6: two to a shelf, two shelves to a page, so the fifth opens a second page.
    for (int index = 0; index < 5; ++index) {
        pictures.push_back(Picture(index, 3, 2));
        const auto placement = atlas.Place(pictures.back());
        ASSERT_TRUE(placement.has_value()) << index;
        placements.push_back(*placement);
    }
    EXPECT_EQ(atlas.PageCount(), 2U);
    EXPECT_EQ(placements[3].page, 0);
    EXPECT_EQ(placements[4].page, 1);
    // Checked after all were placed, so a later picture written over an earlier one's padding
    // shows too.
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const AtlasPlacement& at = placements[index];
        const velmora::Image& page = atlas.Page(static_cast<std::size_t>(at.page));
        for (int y = -SMALL.padding; y < at.height + SMALL.padding; ++y) {
            for (int x = -SMALL.padding; x < at.width + SMALL.padding; ++x) {
                const auto expected = pictures[index].At(std::clamp(x, 0, at.width - 1),
                                                         std::clamp(y, 0, at.height - 1));
                ASSERT_EQ(page.At(at.x + x, at.y + y), expected)
                    << "picture " << index << " at " << x << "," << y;
            }
        }
    }
}

TEST(SpriteAtlasTest, UvOfThePictureLandsOnItsRectInThePage) {
    SpriteAtlas atlas(SMALL);
    atlas.Place(Picture(0, 5, 3));
    const auto placement = atlas.Place(Picture(1, 3, 4));
    ASSERT_TRUE(placement.has_value());
    const Vector4 to = atlas.UvTransform(*placement);
    const auto size = static_cast<float>(SMALL.pageSize);
    // GL uv: v = 0 at the bottom of the picture, which is the page's row y + height from the top.
    EXPECT_FLOAT_EQ(to.z * size, static_cast<float>(placement->x));
    EXPECT_FLOAT_EQ((to.x + to.z) * size, static_cast<float>(placement->x + placement->width));
    EXPECT_FLOAT_EQ(to.w * size, size - static_cast<float>(placement->y + placement->height));
    EXPECT_FLOAT_EQ((to.y + to.w) * size, size - static_cast<float>(placement->y));
}

TEST(SpriteAtlasTest, LargePicturesStripsAndBrokenPicturesStayOut) {
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    const Case cases[] = {{8, 8, true},  {2, 2, true},  {9, 2, false},
                          {2, 9, false}, {1, 6, false}, {6, 1, false}};
    for (const Case& c : cases) {
        SpriteAtlas atlas(SMALL);
        const velmora::Image picture = Picture(0, c.width, c.height);
        EXPECT_EQ(atlas.Accepts(picture), c.accepted) << c.width << "x" << c.height;
        EXPECT_EQ(atlas.Place(picture).has_value(), c.accepted) << c.width << "x" << c.height;
    }
    velmora::Image truncated = Picture(0, 4, 4);
    truncated.pixels.resize(truncated.pixels.size() - 4);
    SpriteAtlas atlas(SMALL);
    EXPECT_FALSE(atlas.Place(truncated).has_value());
    EXPECT_EQ(atlas.PageCount(), 0U);
}

}  // namespace
}  // namespace velmora::ui::detail
