// The shared view art: the sprites are drawn once and kept for the run.
#include "core/ViewArt.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sqrt
#include <cstdint>    // std::uint8_t

#include "platform/render/Image.h"
#include "platform/ui/UiFactory.h"

namespace ViewArt {

namespace {

using velmora::Color;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Sprite;
using velmora::ui::UiFactory;

// The night sky, top to bottom.
constexpr Color SKY_TOP{0.063F, 0.125F, 0.310F, 1.0F};
constexpr Color SKY_BOTTOM{0.012F, 0.027F, 0.086F, 1.0F};

std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F);
}

}  // namespace

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

RectTransform& PlaceCentre(RectTransform& rect, float x, float y, float width, float height) {
    rect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({width, height});
    return rect;
}

RectTransform& PlaceBand(RectTransform& rect, float y, float height) {
    rect.SetAnchors({0.0F, 0.5F}, {1.0F, 0.5F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({0.0F, y});
    rect.SetSizeDelta({0.0F, height});
    return rect;
}

std::shared_ptr<const Sprite> NightSkySprite() {
    static const std::shared_ptr<const Sprite> sky = [] {
        constexpr int height = 128;
        auto pixels = std::make_shared<velmora::Image>();
        pixels->width = 1;
        pixels->height = height;
        pixels->pixels.reserve(height * 4);
        for (int row = 0; row < height; ++row) {
            const float t = static_cast<float>(row) / static_cast<float>(height - 1);
            // Eased so the sky stays light a little longer before it falls into the ground.
            const float k = t * t * (3.0F - 2.0F * t);
            const Color c = Color::Lerp(SKY_TOP, SKY_BOTTOM, k);
            pixels->pixels.insert(pixels->pixels.end(), {Channel(c.r), Channel(c.g), Channel(c.b), 255});
        }
        return std::shared_ptr<const Sprite>(Sprite::Create("NightSky", std::move(pixels)));
    }();
    return sky;
}

std::shared_ptr<const Sprite> GlowSprite() {
    static const std::shared_ptr<const Sprite> glow = [] {
        constexpr int size = 128;
        auto pixels = std::make_shared<velmora::Image>();
        pixels->width = size;
        pixels->height = size;
        pixels->pixels.reserve(size * size * 4);
        const float half = static_cast<float>(size) / 2.0F;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = (static_cast<float>(x) + 0.5F - half) / half;
                const float dy = (static_cast<float>(y) + 0.5F - half) / half;
                const float falloff = std::clamp(1.0F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
                pixels->pixels.insert(pixels->pixels.end(), {255, 255, 255, Channel(falloff * falloff)});
            }
        }
        return std::shared_ptr<const Sprite>(Sprite::Create("Glow", std::move(pixels)));
    }();
    return glow;
}

Image& Shape(velmora::Transform& parent, const std::string& name, Color color, float x, float y, float width,
             float height) {
    Image& shape = UiFactory::CreateImage(name, parent, color);
    shape.raycastTarget = false;
    PlaceCentre(shape.rectTransform(), x, y, width, height);
    return shape;
}

Image& Glow(velmora::Transform& parent, const std::string& name, Color color, float x, float y, float width,
            float height) {
    Image& glow = Shape(parent, name, color, x, y, width, height);
    glow.SetSprite(GlowSprite());
    return glow;
}

Image& Panel(velmora::Transform& parent, const std::string& name, Color color, float x, float y, float width,
             float height) {
    Image& panel = UiFactory::CreatePanel(name, parent, color);
    panel.raycastTarget = false;
    PlaceCentre(panel.rectTransform(), x, y, width, height);
    return panel;
}

}  // namespace ViewArt
