// The calendar's drawn pictures: rounded gradient cards, a banknote and a side-view car.
#include "meta/DailyRewardsArt.h"

#include <algorithm>  // std::max, std::min
#include <array>
#include <cmath>    // std::abs, std::sqrt
#include <cstdint>  // std::uint8_t
#include <functional>
#include <string>

#include "platform/render/Image.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/Sprite.h"

namespace DailyRewardsArt {

namespace {

using velmora::Color;
using velmora::Mathf;

// Signed distance from a rounded rectangle centred at (cx, cy): negative inside.
float RoundedBox(float px, float py, float cx, float cy, float halfW, float halfH, float corner) {
    const float dx = std::abs(px - cx) - (halfW - corner);
    const float dy = std::abs(py - cy) - (halfH - corner);
    return std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                     std::max(dy, 0.0F) * std::max(dy, 0.0F)) +
           std::min(std::max(dx, dy), 0.0F) - corner;
}

float Coverage(float distance) {
    return Mathf::Clamp01(0.5F - distance);
}

// A picture of `width` x `height` whose pixel at (x, y), y down, is `paint`'s colour.
std::shared_ptr<const velmora::ui::Sprite> Draw(const std::string& name, int width, int height,
                                                const std::function<Color(float, float)>& paint) {
    auto picture = std::make_shared<velmora::Image>();
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color colour = paint(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
            for (int c = 0; c < 4; ++c) {
                picture->pixels[at + c] =
                    static_cast<std::uint8_t>(Mathf::Clamp01(channels[c]) * 255.0F + 0.5F);
            }
        }
    }
    return velmora::ui::Sprite::Create(name, std::move(picture));
}

struct Gradient {
    Color top;
    Color bottom;
};

// Cash green, gold amber, the sport car's blue, the luxury car's violet, the big gold's gold.
constexpr Gradient CELL_COLOURS[] = {
    {{0.16F, 0.74F, 0.50F, 1.0F}, {0.03F, 0.33F, 0.30F, 1.0F}},
    {{1.00F, 0.70F, 0.18F, 1.0F}, {0.66F, 0.30F, 0.05F, 1.0F}},
    {{0.20F, 0.62F, 1.00F, 1.0F}, {0.05F, 0.18F, 0.50F, 1.0F}},
    {{0.66F, 0.40F, 1.00F, 1.0F}, {0.24F, 0.08F, 0.48F, 1.0F}},
    {{1.00F, 0.88F, 0.42F, 1.0F}, {0.96F, 0.60F, 0.12F, 1.0F}},
};

Color Claimed(Color colour) {
    // Most of the colour gone and darker: a claimed day reads as done at a glance.
    const float grey = 0.30F * colour.r + 0.59F * colour.g + 0.11F * colour.b;
    const auto mix = [grey](float channel) {
        return Mathf::Lerp(channel, grey, 0.8F) * 0.45F + 0.06F;
    };
    return {mix(colour.r), mix(colour.g), mix(colour.b) + 0.04F, 1.0F};
}

std::shared_ptr<const velmora::ui::Sprite> DrawCell(Cell cell, bool collected) {
    // Drawn at the cells' own sizes, so the corners stay round.
    const bool ordinary = cell == Cell::Cash || cell == Cell::Gold;
    const int W = ordinary ? 260 : 372;
    const int H = ordinary ? 170 : 360;
    constexpr float CORNER = 24.0F;
    Gradient colours = CELL_COLOURS[static_cast<int>(cell)];
    if (collected) {
        colours = {Claimed(colours.top), Claimed(colours.bottom)};
    }
    const std::string name = std::string("Daily Gift Cell ") +
                             std::to_string(static_cast<int>(cell)) + (collected ? " Claimed" : "");
    return Draw(name, W, H, [&colours, W, H](float px, float py) {
        const float t = py / static_cast<float>(H);
        const float glowDistance =
            std::sqrt((px - 0.2F * W) * (px - 0.2F * W) + (py - 0.05F * H) * (py - 0.05F * H));
        const float glow = 0.2F * std::max(0.0F, 1.0F - glowDistance / (0.9F * W));
        const bool stripe =
            t > 0.74F && static_cast<int>(px + py) % 24 < 8;  // a no-parking hatch at the foot
        const float white = glow * glow * 4.0F + (stripe ? 0.05F : 0.0F);
        const auto channel = [&](float top, float bottom) {
            const float value = Mathf::Lerp(top, bottom, t);
            return value + (1.0F - value) * white;
        };
        const float alpha =
            Coverage(RoundedBox(px, py, W * 0.5F, H * 0.5F, W * 0.5F, H * 0.5F, CORNER));
        return Color{channel(colours.top.r, colours.bottom.r),
                     channel(colours.top.g, colours.bottom.g),
                     channel(colours.top.b, colours.bottom.b), alpha};
    });
}

}  // namespace

std::shared_ptr<const velmora::ui::Sprite> CellSprite(Cell cell, bool collected) {
    static std::array<std::shared_ptr<const velmora::ui::Sprite>, 10> drawn;
    auto& sprite = drawn[static_cast<std::size_t>(cell) * 2 + (collected ? 1 : 0)];
    if (!sprite) {
        sprite = DrawCell(cell, collected);
    }
    return sprite;
}

std::shared_ptr<const velmora::ui::Sprite> CashIcon() {
    static std::shared_ptr<const velmora::ui::Sprite> drawn;
    if (drawn) {
        return drawn;
    }
    constexpr int W = 160;
    constexpr int H = 100;
    const Color body{0.20F, 0.70F, 0.38F, 1.0F};
    const Color frame{0.62F, 0.93F, 0.70F, 1.0F};
    const Color seal{0.10F, 0.42F, 0.23F, 1.0F};
    drawn = Draw("Daily Gift Cash", W, H, [&](float px, float py) {
        const float outside = RoundedBox(px, py, W * 0.5F, H * 0.5F, W * 0.5F, H * 0.5F, 14.0F);
        const float centre =
            std::sqrt((px - W * 0.5F) * (px - W * 0.5F) + (py - H * 0.5F) * (py - H * 0.5F));
        Color colour = body;
        if ((-outside > 9.0F && -outside < 13.0F) || (centre < 26.0F && centre > 20.0F)) {
            colour = frame;
        } else if (centre <= 20.0F) {
            colour = seal;
        }
        colour.a = Coverage(outside);
        return colour;
    });
    return drawn;
}

std::shared_ptr<const velmora::ui::Sprite> CarIcon() {
    static std::shared_ptr<const velmora::ui::Sprite> drawn;
    if (drawn) {
        return drawn;
    }
    constexpr int W = 240;
    constexpr int H = 120;
    drawn = Draw("Daily Gift Car", W, H, [](float px, float py) {
        // Body, a cabin that narrows to the roof, and two wheels set in arches.
        const float body = RoundedBox(px, py, 120.0F, 72.0F, 112.0F, 22.0F, 16.0F);
        const float roofHalf = 44.0F + (py - 22.0F) * 0.6F;
        const float cabin = std::max(RoundedBox(px, py, 116.0F, 38.0F, 70.0F, 20.0F, 12.0F),
                                     std::abs(px - 116.0F) - roofHalf);
        const float window = std::max(RoundedBox(px, py, 116.0F, 40.0F, 56.0F, 12.0F, 6.0F),
                                      std::abs(px - 116.0F) - (roofHalf - 12.0F));
        float shape = std::min(body, cabin);
        shape = std::max(shape, -window);
        float wheels = 1e9F;
        for (const float cx : {60.0F, 180.0F}) {
            const float d = std::sqrt((px - cx) * (px - cx) + (py - 94.0F) * (py - 94.0F));
            // The arch around the wheel is cut out; the wheel itself stays, with its hub.
            shape = std::max(shape, 25.0F - d);
            wheels = std::min(wheels, std::max(d - 21.0F, 8.0F - d));
        }
        const float alpha = std::max(Coverage(shape), Coverage(wheels));
        return Color{1.0F, 1.0F, 1.0F, alpha};
    });
    return drawn;
}

void RegisterSprites() {
    const std::string cash = "UI/Sprites/" + std::string(CASH_ICON);
    if (!velmora::Resources::Has(cash)) {
        velmora::Resources::Register<velmora::ui::Sprite>(cash, CashIcon());
    }
    const std::string car = "UI/Sprites/" + std::string(CAR_ICON);
    if (!velmora::Resources::Has(car)) {
        velmora::Resources::Register<velmora::ui::Sprite>(car, CarIcon());
    }
}

}  // namespace DailyRewardsArt
