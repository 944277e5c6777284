// DrawnSprites: shapes land where their distance says (y up, anti-aliased at the edge), the
// gradient runs from its top colour to its bottom one with eased ends, the glow fades from its
// centre to a clear rim, and each sprite is made once per name or size.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>  // std::uint8_t
#include <memory>

#include "platform/render/Image.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"

namespace velmora::ui {
namespace {

TEST(DrawnSpritesTest, ChannelClampsAndRounds) {
    const struct {
        float value;
        int byte;
    } cases[] = {{-0.5F, 0}, {0.0F, 0}, {0.5F, 128}, {0.25F, 64}, {1.0F, 255}, {2.0F, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(DrawnSprites::Channel(c.value), c.byte) << c.value;
    }
}

TEST(DrawnSpritesTest, ADistanceIsSampledWithYUpAndASoftEdge) {
    // A box in the upper half of the square only; its left edge runs through the middle of the
    // 17th column of pixels.
    const auto image = DrawnSprites::DrawDistance(64, [](Vector2 p) {
        return sdf::RoundedBox(p, {0.0F, 0.5F}, {15.5F / 32.0F, 0.3F}, 0.1F);
    });
    ASSERT_EQ(image->width, 64);
    ASSERT_EQ(image->height, 64);
    EXPECT_EQ(image->At(32, 16), (std::array<std::uint8_t, 4>{255, 255, 255, 255}))
        << "the box's middle is not full";
    EXPECT_EQ(image->At(32, 48)[3], 0) << "the lower half, where the box is not, is covered";
    EXPECT_EQ(image->At(0, 0)[3], 0);
    EXPECT_EQ(image->At(15, 16)[3], 0);
    EXPECT_NEAR(image->At(16, 16)[3], 128, 1) << "the pixel the edge halves is not half covered";
    EXPECT_EQ(image->At(17, 16)[3], 255);
}

TEST(DrawnSpritesTest, TheGradientEasesFromTopToBottomAndIsMadeOncePerName) {
    const Color top{1.0F, 0.0F, 0.0F, 1.0F};
    const Color bottom{0.0F, 0.0F, 1.0F, 1.0F};
    const auto sky = DrawnSprites::VerticalGradient("TestSkyRedToBlue", top, bottom);
    ASSERT_TRUE(sky && sky->pixels);
    const velmora::Image& pixels = *sky->pixels;
    ASSERT_EQ(pixels.width, 1);
    const int last = pixels.height - 1;
    EXPECT_EQ(pixels.At(0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixels.At(0, last), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // Eased: a tenth of the way down, a straight blend would be at 231 red; this one holds on.
    const auto tenth = pixels.At(0, last / 10);
    EXPECT_GT(tenth[0], 240);
    EXPECT_EQ(tenth[1], 0);
    EXPECT_EQ(static_cast<int>(tenth[0]) + tenth[2], 255) << "not a blend of the two colours";

    EXPECT_EQ(DrawnSprites::VerticalGradient("TestSkyRedToBlue", top, bottom), sky);
    EXPECT_NE(DrawnSprites::VerticalGradient("TestSkyBlueToRed", bottom, top), sky);
}

TEST(DrawnSpritesTest, TheGlowFadesToAClearRimAndIsMadeOncePerSize) {
    const auto glow = DrawnSprites::SoftGlow(64);
    ASSERT_TRUE(glow && glow->pixels);
    const velmora::Image& pixels = *glow->pixels;
    ASSERT_EQ(pixels.width, 64);
    ASSERT_EQ(pixels.height, 64);
    int previous = 256;
    for (int x = 32; x < 64; x += 4) {
        const auto pixel = pixels.At(x, 32);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_LT(pixel[3], previous) << "the glow does not fade outwards at x " << x;
        previous = pixel[3];
    }
    EXPECT_GT(pixels.At(32, 32)[3], 240);
    EXPECT_EQ(pixels.At(63, 32)[3], 0);
    EXPECT_EQ(pixels.At(4, 4)[3], 0);

    EXPECT_EQ(DrawnSprites::SoftGlow(64), glow);
    EXPECT_EQ(DrawnSprites::SoftGlow(32)->pixels->width, 32);
}

}  // namespace
}  // namespace velmora::ui
