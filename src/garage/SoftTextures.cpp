// Soft effect pictures drawn by code.
#include "garage/SoftTextures.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sqrt, std::sin, std::cos
#include <cstdint>    // std::uint8_t

#include "platform/render/Image.h"

namespace {

// Builds two white pictures whose shape lies only in their alpha, and hands such pictures to
// materials once they have a GPU copy. WhiteWithAlpha samples an alpha function over the pixels;
// GroundShadow and SmokePuff keep the result in function-local statics, so the pixels are computed
// on the first call and later calls share them. PendingTexture asks its picture for the texture in
// each LateUpdate until one comes back.
constexpr int SHADOW_WIDTH = 64;
constexpr int SHADOW_HEIGHT = 128;
constexpr int PUFF_SIZE = 64;

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

velmora::Image WhiteWithAlpha(int width, int height, auto alphaAt) {
    velmora::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres keeps the picture symmetric: 64 pixels give u from about
            // 0.008 to 0.992.
            const float u = (static_cast<float>(x) + 0.5F) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5F) / static_cast<float>(height);
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   4U;
            image.pixels[at] = image.pixels[at + 1] = image.pixels[at + 2] = 255;
            // The clamp keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5
            // becomes 128.
            image.pixels[at + 3] =
                static_cast<std::uint8_t>(std::clamp(alphaAt(u, v), 0.0F, 1.0F) * 255.0F + 0.5F);
        }
    }
    return image;
}

}  // namespace

float SoftTextures::GroundShadowAlpha(float u, float v) {
    const float dx = (u - 0.5F) * 2.0F;
    const float dy = (v - 0.5F) * 2.0F;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Dark in the middle where the car sits, blurring out over the outer half.
    return 1.0F - SmoothStep(0.45F, 1.0F, r);
}

const PatternTexture& SoftTextures::GroundShadow() {
    static const PatternTexture shadow(
        WhiteWithAlpha(SHADOW_WIDTH, SHADOW_HEIGHT, GroundShadowAlpha));
    return shadow;
}

const PatternTexture& SoftTextures::SmokePuff() {
    static const PatternTexture puff(WhiteWithAlpha(PUFF_SIZE, PUFF_SIZE, [](float u, float v) {
        const float dx = (u - 0.5F) * 2.0F;
        const float dy = (v - 0.5F) * 2.0F;
        const float r = std::sqrt(dx * dx + dy * dy);
        // A few lumps so that overlapping puffs read as cloud rather than discs.
        const float lumps = 0.85F + 0.15F * std::sin(dx * 9.0F + 1.3F) * std::cos(dy * 7.0F - 0.4F);
        // The lumps factor stays between 0.7 and 1, so it can only thin the puff.
        return (1.0F - SmoothStep(0.15F, 1.0F, r)) * lumps;
    }));
    return puff;
}
