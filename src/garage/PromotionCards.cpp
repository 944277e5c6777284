// The promotion cards: a rounded card whose blue deepens towards the accent on its right, a few
// light streaks across it, a glowing floor under the car, a rim of the accent, and the car's list
// picture scaled up onto the glow.
#include "garage/PromotionCards.h"

#include <algorithm>  // std::clamp, std::max, std::min
#include <cmath>      // std::abs, std::floor, std::fmod, std::sqrt
#include <cstdint>    // std::uint8_t
#include <string>

#include "garage/CarSelectionPictures.h"
#include "platform/render/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTheme.h"

namespace {

using velmora::Color;
using velmora::Mathf;

constexpr float CORNER_RADIUS = 26.0F;
constexpr float RIM_WIDTH = 2.5F;
// The car picture's scale on the card, and where its bottom edge and its middle fall.
constexpr float CAR_SCALE = 1.3F;
constexpr float CAR_BOTTOM = PromotionCards::HEIGHT - 6.0F;
constexpr float CAR_CENTRE_X = PromotionCards::WIDTH * 0.6F;
// The streaks run at this slope, one every STREAK_PERIOD pixels across them.
constexpr float STREAK_SLOPE = 0.6F;
constexpr float STREAK_PERIOD = 88.0F;
constexpr float STREAK_WIDTH = 12.0F;

// Negative inside the card, in pixels.
float CardDistance(float x, float y) {
    const float halfW = PromotionCards::WIDTH * 0.5F - CORNER_RADIUS;
    const float halfH = PromotionCards::HEIGHT * 0.5F - CORNER_RADIUS;
    const float dx = std::abs(x - PromotionCards::WIDTH * 0.5F) - halfW;
    const float dy = std::abs(y - PromotionCards::HEIGHT * 0.5F) - halfH;
    const float outside = std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                                    std::max(dy, 0.0F) * std::max(dy, 0.0F));
    return outside + std::min(std::max(dx, dy), 0.0F) - CORNER_RADIUS;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t),
            Mathf::Lerp(a.a, b.a, t)};
}

// `over` laid on an opaque `under` by its alpha.
Color Over(const Color& under, const Color& over) {
    return {Mathf::Lerp(under.r, over.r, over.a), Mathf::Lerp(under.g, over.g, over.a),
            Mathf::Lerp(under.b, over.b, over.a), 1.0F};
}

float Smooth(float edge0, float edge1, float value) {
    const float t = Mathf::Clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3.0F - 2.0F * t);
}

// The picture's colour at a point, its pixels filtered between their centres; clear outside.
Color Sample(const velmora::Image& picture, float x, float y) {
    const float fx = x - 0.5F;
    const float fy = y - 0.5F;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 0.0F;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int px = x0 + i;
            const int py = y0 + j;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                continue;
            }
            const float weight = (i == 0 ? 1.0F - tx : tx) * (j == 0 ? 1.0F - ty : ty);
            const std::size_t at =
                (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
                 static_cast<std::size_t>(px)) *
                4;
            const float alpha = picture.pixels[at + 3] / 255.0F * weight;
            r += picture.pixels[at] / 255.0F * alpha;
            g += picture.pixels[at + 1] / 255.0F * alpha;
            b += picture.pixels[at + 2] / 255.0F * alpha;
            a += alpha;
        }
    }
    if (a <= 0.0F) {
        return Color::Clear;
    }
    return {r / a, g / a, b / a, a};
}

// The row the car stands on: the lowest with an opaque pixel (the tyres'; the shadow under them
// is translucent).
float GroundRow(const velmora::Image& picture) {
    for (int row = picture.height - 1; row >= 0; --row) {
        for (int column = 0; column < picture.width; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * picture.width + column) * 4;
            if (picture.pixels[at + 3] == 255) {
                return static_cast<float>(row + 1);
            }
        }
    }
    return static_cast<float>(picture.height);
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0F + 0.5F);
}

}  // namespace

std::shared_ptr<const velmora::ui::Sprite> PromotionCards::Draw(
    const AllVehicles::AllVehiclesDatas& record, const Color& accent) {
    const auto car = CarSelectionPictures::Draw(record);
    const velmora::Image& carPicture = *car->pixels;
    const auto& palette = velmora::ui::UiTheme::palette();
    const Color deep = Mix(palette.background, accent, 0.35F);
    const Color glow{Mathf::Lerp(accent.r, 1.0F, 0.35F), Mathf::Lerp(accent.g, 1.0F, 0.35F),
                     Mathf::Lerp(accent.b, 1.0F, 0.35F), 1.0F};
    const float carLeft = CAR_CENTRE_X - static_cast<float>(carPicture.width) * CAR_SCALE * 0.5F;
    const float carTop = CAR_BOTTOM - static_cast<float>(carPicture.height) * CAR_SCALE;
    const float floorY = carTop + GroundRow(carPicture) * CAR_SCALE;

    auto picture = std::make_shared<velmora::Image>();
    picture->width = WIDTH;
    picture->height = HEIGHT;
    picture->pixels.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    for (int row = 0; row < HEIGHT; ++row) {
        for (int column = 0; column < WIDTH; ++column) {
            const float x = static_cast<float>(column) + 0.5F;
            const float y = static_cast<float>(row) + 0.5F;
            const float distance = CardDistance(x, y);
            const float coverage = Mathf::Clamp01(0.5F - distance);
            const std::size_t at = (static_cast<std::size_t>(row) * WIDTH + column) * 4;
            if (coverage <= 0.0F) {
                picture->pixels[at] = picture->pixels[at + 1] = picture->pixels[at + 2] = 0;
                picture->pixels[at + 3] = 0;
                continue;
            }
            // The theme's surface at the top left, deepening to the accent's tone on the right.
            const float across = x / static_cast<float>(WIDTH);
            const float down = y / static_cast<float>(HEIGHT);
            Color colour = Mix(palette.surface, palette.background, down * 0.6F);
            colour = Mix(colour, deep, Smooth(0.2F, 1.0F, across) * 0.85F);
            // Light streaks, fading in from the middle of the card.
            const float streak = std::fmod(x + y * STREAK_SLOPE, STREAK_PERIOD);
            if (streak < STREAK_WIDTH) {
                colour = Over(colour, {glow.r, glow.g, glow.b, 0.08F * Smooth(0.3F, 0.9F, across)});
            }
            // The pool of light the car stands in, and the floor's faint line through it.
            const float gx = (x - CAR_CENTRE_X) / (WIDTH * 0.42F);
            const float gy = (y - floorY) / (HEIGHT * 0.32F);
            const float pool = Mathf::Clamp01(1.0F - std::sqrt(gx * gx + gy * gy));
            colour = Over(colour, {glow.r, glow.g, glow.b, 0.55F * pool * pool});
            const float line = Mathf::Clamp01(1.0F - std::abs(y - floorY) / 1.5F) *
                               Mathf::Clamp01(1.0F - std::abs(gx));
            colour = Over(colour, {glow.r, glow.g, glow.b, 0.35F * line});
            // The car.
            const Color paint =
                Sample(carPicture, (x - carLeft) / CAR_SCALE, (y - carTop) / CAR_SCALE);
            colour = Over(colour, paint);
            // The rim, brightest along the top.
            const float rim = Mathf::Clamp01(1.0F - std::abs(distance + RIM_WIDTH) / RIM_WIDTH);
            colour = Over(colour, {accent.r, accent.g, accent.b, rim * (0.9F - 0.5F * down)});
            picture->pixels[at] = Byte(colour.r);
            picture->pixels[at + 1] = Byte(colour.g);
            picture->pixels[at + 2] = Byte(colour.b);
            picture->pixels[at + 3] = Byte(coverage);
        }
    }
    return velmora::ui::Sprite::Create("Promotion " + std::to_string(record.vehicleID),
                                       std::move(picture));
}
