// DrawnSprites: pictures drawn in code instead of loaded from files, shared by the theme's icons,
// the driving controls and the full-screen views: shapes given as signed distances and sampled
// with one pixel of anti-aliasing, a vertical gradient and a soft glow, each made once and kept.
#pragma once

#include <cstdint>     // std::uint8_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {
struct Image;
}  // namespace velmora

namespace velmora::ui {

struct Sprite;

// Signed distances in picture space: -1..1 on both axes, y up; negative inside.
namespace sdf {

float Length(float x, float y);
// A stroke from `a` to `b` with round ends.
float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth);
float Circle(Vector2 p, Vector2 center, float radius);
float RoundedBox(Vector2 p, Vector2 center, Vector2 half, float radius);
// A closed polygon through `points`, in either winding.
float Polygon(Vector2 p, const std::vector<Vector2>& points);
// A band of half width `w` along a circle of `radius`, between two angles in degrees (counter-
// clockwise from +x, fromDegrees < toDegrees), with round ends.
float Arc(Vector2 p, Vector2 center, float radius, float w, float fromDegrees, float toDegrees);
float Union(float a, float b);
float Subtract(float a, float b);
// The rim of a shape, `halfWidth` to either side of its edge.
float Outline(float d, float halfWidth);
Vector2 MirrorX(Vector2 p);
Vector2 Rotate(Vector2 p, float degrees);

}  // namespace sdf

class DrawnSprites {
public:
    // A 0..1 colour channel as a byte, clamped and rounded.
    static std::uint8_t Channel(float value);
    // A `size` pixels square picture of the shape: white, its coverage in the alpha channel.
    static std::shared_ptr<velmora::Image> DrawDistance(
        int size, const std::function<float(Vector2)>& distance);
    // A one pixel wide gradient from `top` to `bottom`, eased at both ends, to stretch over an
    // area. Made on the first call for a name; later calls with that name return the same sprite.
    static std::shared_ptr<const Sprite> VerticalGradient(const std::string& name, Color top,
                                                          Color bottom);
    // A white disc fading to transparent at its rim, tinted by the image colour; one per size.
    static std::shared_ptr<const Sprite> SoftGlow(int size = 128);
};

}  // namespace velmora::ui
