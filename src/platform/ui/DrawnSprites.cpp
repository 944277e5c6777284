// DrawnSprites: the distance functions, their sampling into white-on-transparent pictures, and the
// gradient and glow sprites, kept for the run once drawn.
#include "platform/ui/DrawnSprites.h"

#include <algorithm>  // std::clamp, std::min, std::max
#include <cmath>      // std::sqrt, std::abs, std::atan2, std::cos, std::sin
#include <cstddef>    // std::size_t
#include <map>
#include <utility>  // std::move

#include "platform/render/Image.h"
#include "platform/ui/Sprite.h"

namespace velmora::ui {

// --- Signed distances ---------------------------------------------------------------------

namespace sdf {

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 pa = p - a;
    const Vector2 ba = b - a;
    // Projects p onto the line and clamps to the stroke, which gives the round ends. For a = (0,
    // 0), b = (1, 0), p = (2, 0) and half width 0.1, h is cut from 2 to 1 and the result is 0.9.
    // The ends must differ, as their squared distance is the divisor.
    const float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return (pa - ba * h).Length() - halfWidth;
}

float Circle(Vector2 p, Vector2 center, float radius) {
    return (p - center).Length() - radius;
}

float RoundedBox(Vector2 p, Vector2 center, Vector2 half, float radius) {
    // Measures from a box shrunk by the radius, then takes the radius off again to round the
    // corners. The length term counts outside that inner box, the min term inside it. With half
    // size 0.5 and radius 0.1 the centre gives q = -0.4 on both axes and a distance of -0.5.
    const float qx = std::abs(p.x - center.x) - half.x + radius;
    const float qy = std::abs(p.y - center.y) - half.y + radius;
    return Length(std::max(qx, 0.0F), std::max(qy, 0.0F)) + std::min(std::max(qx, qy), 0.0F) -
           radius;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. Needs at least one
// point, since points[0] is read first, and neighbouring points must differ because each edge's
// squared length is a divisor.
float Polygon(Vector2 p, const std::vector<Vector2>& points) {
    float d = Vector2::Dot(p - points[0], p - points[0]);
    float s = 1.0F;
    // j trails i by one and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i, ++i) {
        const Vector2 e = points[j] - points[i];
        const Vector2 w = p - points[i];
        const Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        // Crossings of a ray to the right flip the sign: an odd count is inside.
        const bool c1 = p.y >= points[i].y;
        const bool c2 = p.y < points[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // The first case is an edge crossed in one direction, the second the opposite, which is
        // why the winding does not matter. The >= and < pair makes each edge half open in y, so a
        // vertex shared by two edges is not counted twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

float Arc(Vector2 p, Vector2 center, float radius, float w, float fromDegrees, float toDegrees) {
    const Vector2 q = p - center;
    const float angle = std::atan2(q.y, q.x) * Mathf::Rad2Deg;
    const float mid = (fromDegrees + toDegrees) * 0.5F;
    // Comparing with the middle angle through DeltaAngle handles the wrap at 180. For an arc from
    // 170 to 190 the middle is 180, and a point at -175 is 5 degrees away, inside the half span of
    // 10.
    if (std::abs(Mathf::DeltaAngle(mid, angle)) <= (toDegrees - fromDegrees) * 0.5F) {
        return std::abs(q.Length() - radius) - w;
    }
    // Beyond the span the nearest part is a round cap: a disc of radius w centred on an end of the
    // arc.
    const auto end = [&](float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        return (q - Vector2{std::cos(r), std::sin(r)} * radius).Length() - w;
    };
    return std::min(end(fromDegrees), end(toDegrees));
}

float Union(float a, float b) {
    return std::min(a, b);
}

float Subtract(float a, float b) {
    // Negating b swaps its inside and outside, and the max keeps only what is inside both, so b is
    // cut out of a.
    return std::max(a, -b);
}

float Outline(float d, float halfWidth) {
    return std::abs(d) - halfWidth;
}

Vector2 MirrorX(Vector2 p) {
    return {-p.x, p.y};
}

Vector2 Rotate(Vector2 p, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
}

}  // namespace sdf

// --- Pictures -------------------------------------------------------------------------------

std::uint8_t DrawnSprites::Channel(float value) {
    // Adding a half before the cast rounds instead of truncating: 0.5 gives 128. Clamping first
    // keeps the result within a byte.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F);
}

std::shared_ptr<velmora::Image> DrawnSprites::DrawDistance(
    int size, const std::function<float(Vector2)>& distance) {
    // Picture space is 2 units wide, so this converts between pixels and distances. The size must
    // be above zero.
    const float unitsPerPixel = 2.0F / static_cast<float>(size);
    const auto side = static_cast<std::size_t>(size);
    auto image = std::make_shared<velmora::Image>();
    image->width = size;
    image->height = size;
    image->pixels.assign(side * side * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, with y flipped because row 0 is the top. For size 4 a
            // pixel is 0.5 units, so the first one is sampled at (-0.75, 0.75).
            const Vector2 p{(static_cast<float>(x) + 0.5F) * unitsPerPixel - 1.0F,
                            1.0F - (static_cast<float>(y) + 0.5F) * unitsPerPixel};
            // Half a pixel inside the edge is full, half a pixel outside is empty.
            const float coverage = Mathf::Clamp01(0.5F - distance(p) / unitsPerPixel);
            // Only alpha is written; the colour bytes keep the 255 from the fill, even where the
            // shape is absent. A pixel centred exactly on the edge has coverage 0.5 and alpha 128.
            image->pixels[(static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4 +
                          3] = Channel(coverage);
        }
    }
    return image;
}

std::shared_ptr<const Sprite> DrawnSprites::VerticalGradient(const std::string& name, Color top,
                                                             Color bottom) {
    // The name alone is the key, so a different pair of colours needs a different name. The map is
    // shared without a lock, so calls must not overlap on several threads.
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> gradients;
    if (const auto found = gradients.find(name); found != gradients.end()) {
        return found->second;
    }
    constexpr int height = 128;
    auto pixels = std::make_shared<velmora::Image>();
    pixels->width = 1;
    pixels->height = height;
    pixels->pixels.reserve(height * 4);
    for (int row = 0; row < height; ++row) {
        // Dividing by height - 1 makes the last row reach exactly 1, the pure bottom colour.
        const float t = static_cast<float>(row) / static_cast<float>(height - 1);
        // Eased, so the top colour holds a little longer before it falls into the bottom one.
        const float k = t * t * (3.0F - 2.0F * t);
        // A quarter of the way down, k is 0.0625 * 2.5 = 0.156, so the top colour still dominates
        // there.
        const Color c = Color::Lerp(top, bottom, k);
        // Rows are always opaque; the alpha of the two colours is not used.
        pixels->pixels.insert(pixels->pixels.end(),
                              {Channel(c.r), Channel(c.g), Channel(c.b), 255});
    }
    std::shared_ptr<const Sprite> sprite = Sprite::Create(name, std::move(pixels));
    gradients.emplace(name, sprite);
    return sprite;
}

std::shared_ptr<const Sprite> DrawnSprites::SoftGlow(int size) {
    static std::map<int, std::shared_ptr<const Sprite>> glows;
    if (const auto found = glows.find(size); found != glows.end()) {
        return found->second;
    }
    const auto side = static_cast<std::size_t>(size);
    auto pixels = std::make_shared<velmora::Image>();
    pixels->width = size;
    pixels->height = size;
    pixels->pixels.reserve(side * side * 4);
    const float half = static_cast<float>(size) / 2.0F;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Offsets are scaled so that 1 is the distance from the centre to the middle of a
            // side. Corners lie beyond 1 and are clamped to fully transparent.
            const float dx = (static_cast<float>(x) + 0.5F - half) / half;
            const float dy = (static_cast<float>(y) + 0.5F - half) / half;
            const float falloff = std::clamp(1.0F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
            // Squaring softens the rim: halfway out the falloff is 0.5, the squared value 0.25 and
            // the alpha 64.
            pixels->pixels.insert(pixels->pixels.end(),
                                  {255, 255, 255, Channel(falloff * falloff)});
        }
    }
    std::shared_ptr<const Sprite> sprite =
        Sprite::Create("SoftGlow" + std::to_string(size), std::move(pixels));
    glows.emplace(size, sprite);
    return sprite;
}

}  // namespace velmora::ui
