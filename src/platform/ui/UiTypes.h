// Small value types shared by the interface widgets: rectangles in canvas units (y up), padding,
// the nine anchor points of text and layout alignment, and the two layout axes.
#pragma once

#include <algorithm>  // std::min, std::max

#include "platform/runtime/Math.h"

namespace velmora::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

// x, y is the bottom-left corner; y grows upwards, as in canvas space.
struct Rect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5F, y + height * 0.5F}; }
    constexpr bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    static constexpr Rect Intersect(const Rect& a, const Rect& b) {
        const float left = std::max(a.xMin(), b.xMin());
        const float bottom = std::max(a.yMin(), b.yMin());
        const float right = std::min(a.xMax(), b.xMax());
        const float top = std::min(a.yMax(), b.yMax());
        return {left, bottom, std::max(right - left, 0.0F), std::max(top - bottom, 0.0F)};
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

// Padding of a layout group, in canvas units.
struct RectOffset {
    float left = 0.0F;
    float right = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;

    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    friend constexpr bool operator==(const RectOffset& a, const RectOffset& b) = default;
};

// Where content sits in its box: row (upper, middle, lower) and column (left, center, right).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0, 0.5 or 1 along the axis: from the left horizontally, from the top vertically.
constexpr float AlignmentOnAxis(TextAnchor anchor, Axis axis) {
    const int index = static_cast<int>(anchor);
    return axis == Axis::Horizontal ? static_cast<float>(index % 3) * 0.5F
                                    : static_cast<float>(index / 3) * 0.5F;
}

constexpr float AxisValue(Vector2 v, Axis axis) {
    return axis == Axis::Horizontal ? v.x : v.y;
}
constexpr void SetAxisValue(Vector2& v, Axis axis, float value) {
    (axis == Axis::Horizontal ? v.x : v.y) = value;
}

}  // namespace velmora::ui
