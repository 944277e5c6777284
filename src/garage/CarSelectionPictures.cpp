// The car list's pictures: a side view drawn per record, two by two samples a pixel, on a soft
// floor shadow; and the banknote of cash prices.
#include "garage/CarSelectionPictures.h"

#include <algorithm>  // std::max, std::min
#include <array>
#include <cmath>    // std::abs, std::sqrt
#include <cstdint>  // std::uint8_t
#include <string>

#include "platform/content/AssetLoader.h"
#include "platform/render/Image.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Sprite.h"

namespace {

using velmora::Color;
using velmora::Mathf;

constexpr float PIXELS_PER_METRE = 52.0F;
// The floor line, in pixels from the picture's top.
constexpr float GROUND_ROW = CarSelectionPictures::HEIGHT - 24.0F;
constexpr int SAMPLES = 2;

// Where the glasshouse starts and ends along the car (fractions of its length from the rear) and
// how high the belt line runs (a fraction of its height).
struct Outline {
    float rearPillar;
    float roofRear;
    float roofFront;
    float screenBase;
    float belt;
};

Outline OutlineOf(AllVehicles::VehicleCategory category) {
    using Category = AllVehicles::VehicleCategory;
    switch (category) {
        case Category::Sedan:
            return {0.20F, 0.32F, 0.60F, 0.75F, 0.55F};
        case Category::Luxury:
            return {0.17F, 0.30F, 0.63F, 0.77F, 0.56F};
        case Category::Classic:
            return {0.24F, 0.31F, 0.58F, 0.66F, 0.60F};
        case Category::Suv:
            return {0.04F, 0.08F, 0.63F, 0.75F, 0.58F};
        case Category::Sport:
            return {0.16F, 0.33F, 0.56F, 0.74F, 0.52F};
        case Category::SuperSport:
            return {0.22F, 0.38F, 0.52F, 0.76F, 0.48F};
        default:
            return {0.06F, 0.13F, 0.56F, 0.73F, 0.55F};
    }
}

struct Point {
    float x;
    float y;
};

// Inside a convex polygon given anticlockwise.
template <std::size_t N>
bool Inside(const std::array<Point, N>& polygon, Point p) {
    for (std::size_t i = 0; i < N; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % N];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0F) {
            return false;
        }
    }
    return true;
}

float RoundedBoxDistance(Point p, Point min, Point max, float radius) {
    const float cx = (min.x + max.x) * 0.5F;
    const float cy = (min.y + max.y) * 0.5F;
    const float dx = std::abs(p.x - cx) - ((max.x - min.x) * 0.5F - radius);
    const float dy = std::abs(p.y - cy) - ((max.y - min.y) * 0.5F - radius);
    const float outside = std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                                    std::max(dy, 0.0F) * std::max(dy, 0.0F));
    return outside + std::min(std::max(dx, dy), 0.0F) - radius;
}

float Distance(Point a, Point b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Paints `over` on `under` by its alpha.
Color Over(const Color& under, const Color& over) {
    const float a = over.a + under.a * (1.0F - over.a);
    if (a <= 0.0F) {
        return Color::Clear;
    }
    const auto mix = [&](float o, float u) {
        return (o * over.a + u * under.a * (1.0F - over.a)) / a;
    };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), a};
}

// The colour of the car at a point, in metres from its rear on the floor, y up.
struct CarShape {
    float length;
    float height;
    float clearance;
    float wheelRadius;
    Point rearWheel;
    Point frontWheel;
    Outline outline;
    Color paint;

    Color At(Point p) const {
        Color colour = Color::Clear;
        // The floor's shadow under the car.
        const float sx = (p.x - length * 0.5F) / (length * 0.56F);
        const float sy = p.y / 0.11F;
        const float shadow = 1.0F - Mathf::Clamp01(std::sqrt(sx * sx + sy * sy));
        if (shadow > 0.0F) {
            colour = {0.0F, 0.0F, 0.0F, 0.45F * shadow};
        }
        const float belt = height * outline.belt;
        const std::array<Point, 4> cabin = {Point{length * outline.rearPillar, belt - 0.02F},
                                            Point{length * outline.screenBase, belt - 0.02F},
                                            Point{length * outline.roofFront, height},
                                            Point{length * outline.roofRear, height}};
        const bool inBody = RoundedBoxDistance(p, {0.0F, clearance}, {length, belt}, 0.24F) <= 0.0F;
        const bool inCabin = Inside(cabin, p);
        if (inBody || inCabin) {
            // Darker towards the sills, a light crease under the belt line.
            const float shade = 0.68F + 0.32F * Mathf::Clamp01((p.y - clearance) / height * 1.6F);
            const float crease = std::abs(p.y - (belt - 0.12F)) < 0.025F ? 0.18F : 0.0F;
            colour = Over(colour, {Mathf::Clamp01(paint.r * shade + crease),
                                   Mathf::Clamp01(paint.g * shade + crease),
                                   Mathf::Clamp01(paint.b * shade + crease), 1.0F});
        }
        const float inset = 0.08F;
        const std::array<Point, 4> glass = {Point{cabin[0].x + inset * 1.4F, belt + inset * 0.6F},
                                            Point{cabin[1].x - inset * 1.6F, belt + inset * 0.6F},
                                            Point{cabin[2].x - inset * 0.4F, height - inset},
                                            Point{cabin[3].x + inset * 0.6F, height - inset}};
        if (Inside(glass, p)) {
            const float sheen = (p.x + p.y * 0.8F) / length;
            const float streak =
                std::abs(std::fmod(sheen * 9.0F, 3.0F) - 1.0F) < 0.18F ? 0.1F : 0.0F;
            colour = Over(colour, {0.10F + streak, 0.14F + streak, 0.19F + streak, 1.0F});
        }
        // Head and tail lights at the ends of the belt line.
        if (std::abs(p.y - (belt - 0.14F)) < 0.06F) {
            if (p.x > length - 0.22F && inBody) {
                colour = Over(colour, {1.0F, 0.95F, 0.8F, 1.0F});
            } else if (p.x < 0.16F && inBody) {
                colour = Over(colour, {0.85F, 0.08F, 0.08F, 1.0F});
            }
        }
        for (const Point wheel : {rearWheel, frontWheel}) {
            const float d = Distance(p, wheel);
            if (d <= wheelRadius * 1.14F && p.y >= clearance * 0.5F) {
                colour = Over(colour, {0.04F, 0.04F, 0.05F, 1.0F});
            }
            if (d <= wheelRadius) {
                colour = Over(colour, {0.09F, 0.09F, 0.1F, 1.0F});
            }
            if (d <= wheelRadius * 0.62F) {
                colour = Over(colour, {0.72F, 0.74F, 0.78F, 1.0F});
            }
            if (d <= wheelRadius * 0.18F) {
                colour = Over(colour, {0.35F, 0.36F, 0.4F, 1.0F});
            }
        }
        return colour;
    }
};

CarShape ShapeOf(const AllVehicles::AllVehiclesDatas& record) {
    const AllVehicles::VehiclePhysics& physics = record.physics;
    CarShape shape{};
    shape.length = physics.lengthM > 0.5F ? physics.lengthM : 4.2F;
    shape.height = physics.heightM > 0.5F ? physics.heightM : 1.45F;
    shape.wheelRadius = physics.wheelRadiusM > 0.1F ? physics.wheelRadiusM : 0.31F;
    shape.clearance = shape.wheelRadius * 0.55F;
    const float wheelbase = physics.wheelbaseM > 0.5F && physics.wheelbaseM < shape.length
                                ? physics.wheelbaseM
                                : shape.length * 0.62F;
    const float rearAxle = (shape.length - wheelbase) * 0.5F;
    shape.rearWheel = {rearAxle, shape.wheelRadius};
    shape.frontWheel = {rearAxle + wheelbase, shape.wheelRadius};
    shape.outline = OutlineOf(record.vehicleCategory);
    shape.paint = record.paintColor;
    return shape;
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0F + 0.5F);
}

}  // namespace

std::shared_ptr<const velmora::ui::Sprite> CarSelectionPictures::Draw(
    const AllVehicles::AllVehiclesDatas& record) {
    const CarShape shape = ShapeOf(record);
    auto picture = std::make_shared<velmora::Image>();
    picture->width = WIDTH;
    picture->height = HEIGHT;
    picture->pixels.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    const float left = (static_cast<float>(WIDTH) - shape.length * PIXELS_PER_METRE) * 0.5F;
    for (int row = 0; row < HEIGHT; ++row) {
        for (int column = 0; column < WIDTH; ++column) {
            float r = 0.0F;
            float g = 0.0F;
            float b = 0.0F;
            float a = 0.0F;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float px = static_cast<float>(column) + (sx + 0.5F) / SAMPLES;
                    const float py = static_cast<float>(row) + (sy + 0.5F) / SAMPLES;
                    const Color c = shape.At(
                        {(px - left) / PIXELS_PER_METRE, (GROUND_ROW - py) / PIXELS_PER_METRE});
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            const std::size_t at = (static_cast<std::size_t>(row) * WIDTH + column) * 4;
            const float count = static_cast<float>(SAMPLES * SAMPLES);
            picture->pixels[at] = Byte(a > 0.0F ? r / a : 0.0F);
            picture->pixels[at + 1] = Byte(a > 0.0F ? g / a : 0.0F);
            picture->pixels[at + 2] = Byte(a > 0.0F ? b / a : 0.0F);
            picture->pixels[at + 3] = Byte(a / count);
        }
    }
    return velmora::ui::Sprite::Create("Car " + std::to_string(record.vehicleID),
                                       std::move(picture));
}

void CarSelectionPictures::RegisterAll(const AllVehicles& catalogue) {
    for (const AllVehicles::AllVehiclesDatas& record : catalogue.Data) {
        if (record.vehicleSpriteAsset.empty() ||
            velmora::AssetLoader::Has(record.vehicleSpriteAsset)) {
            continue;
        }
        // A copy: the picture is drawn when it is loaded, whatever became of the catalogue.
        velmora::AssetLoader::RegisterAsset<velmora::ui::Sprite>(record.vehicleSpriteAsset,
                                                                 [record] { return Draw(record); });
    }
}

std::shared_ptr<const velmora::ui::Sprite> CarSelectionPictures::CashSprite() {
    static const std::shared_ptr<const velmora::ui::Sprite> sprite = [] {
        constexpr int size = 128;
        auto picture = std::make_shared<velmora::Image>();
        picture->width = size;
        picture->height = size;
        picture->pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Point p{(x + 0.5F) / size * 2.0F - 1.0F, 1.0F - (y + 0.5F) / size * 2.0F};
                const float note =
                    std::abs(RoundedBoxDistance(p, {-0.86F, -0.5F}, {0.86F, 0.5F}, 0.12F)) - 0.08F;
                const float seal = std::sqrt(p.x * p.x + p.y * p.y) - 0.24F;
                const float distance = std::min(note, seal);
                const float coverage = Mathf::Clamp01(0.5F - distance * size * 0.5F);
                picture->pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = Byte(coverage);
            }
        }
        return velmora::ui::Sprite::Create("Cash", std::move(picture));
    }();
    return sprite;
}
