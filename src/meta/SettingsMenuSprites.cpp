// The settings menus' drawn pictures.
#include "meta/SettingsMenuSprites.h"

#include <algorithm>  // std::clamp, std::max, std::min
#include <cmath>      // std::abs, std::sqrt
#include <cstddef>    // std::size_t
#include <cstdint>    // std::uint8_t
#include <string>
#include <utility>  // std::move

#include "platform/render/Image.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTheme.h"

std::shared_ptr<const velmora::ui::Sprite> SettingsMenuSprites::RadioButton(bool on) {
    static std::shared_ptr<const velmora::ui::Sprite> drawn[2];
    auto& sprite = drawn[on ? 1 : 0];
    if (sprite) {
        return sprite;
    }
    constexpr int SIZE = 96;
    auto picture = std::make_shared<velmora::Image>();
    picture->width = SIZE;
    picture->height = SIZE;
    picture->pixels.assign(static_cast<std::size_t>(SIZE) * SIZE * 4, 255);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float dx = static_cast<float>(x) + 0.5F - SIZE * 0.5F;
            const float dy = static_cast<float>(y) + 0.5F - SIZE * 0.5F;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Coverage of the ring (radii 36 to 46) and of the dot (radius 24), with a soft edge.
            const float ring = std::clamp(std::min(r - 36.0F, 46.0F - r) + 0.5F, 0.0F, 1.0F);
            const float dot = on ? std::clamp(24.0F - r + 0.5F, 0.0F, 1.0F) : 0.0F;
            picture->pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::max(ring, dot) * 255.0F + 0.5F);
        }
    }
    sprite = velmora::ui::Sprite::Create(on ? "Radio On" : "Radio Off", std::move(picture));
    return sprite;
}

std::shared_ptr<const velmora::ui::Sprite> SettingsMenuSprites::OutlinedRectangle() {
    using velmora::ui::UiTheme;
    static const std::shared_ptr<const velmora::ui::Sprite> outline = [] {
        // Drawn as the theme's panel is, so both slice alike on the same button.
        constexpr int size = 64;
        constexpr float unitsPerPixel = 2.0F / static_cast<float>(size);
        constexpr float radius = UiTheme::CORNER_RADIUS * unitsPerPixel;
        constexpr float halfLine = 2.0F * unitsPerPixel;
        auto sprite = velmora::ui::Sprite::Create(
            "Outlined Rectangle",
            velmora::ui::DrawnSprites::DrawDistance(size, [](velmora::Vector2 p) {
                const float edge = velmora::ui::sdf::RoundedBox(
                    p, {0.0F, 0.0F}, {1.0F - halfLine, 1.0F - halfLine}, radius);
                return std::abs(edge) - halfLine;
            }));
        const float border = UiTheme::CORNER_RADIUS + 2.0F;
        sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom =
            border;
        return std::shared_ptr<const velmora::ui::Sprite>(std::move(sprite));
    }();
    return outline;
}
