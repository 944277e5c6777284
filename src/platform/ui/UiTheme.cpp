// UiTheme: the palette and type scale, and the icons drawn from signed distance functions with
// one pixel of anti-aliasing.
#include "platform/ui/UiTheme.h"

#include <algorithm>  // std::min, std::max, std::clamp
#include <array>
#include <cmath>      // std::sqrt, std::atan2, std::cos, std::sin
#include <functional>
#include <map>
#include <vector>

#include "platform/render/Image.h"
#include "platform/ui/Sprite.h"

namespace velmora::ui {

namespace {

// --- Signed distances in icon space: -1..1 on both axes, y up; negative inside. -----------

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 pa = p - a;
    const Vector2 ba = b - a;
    const float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return (pa - ba * h).Length() - halfWidth;
}

float RoundedBox(Vector2 p, Vector2 center, Vector2 half, float radius) {
    const float qx = std::abs(p.x - center.x) - half.x + radius;
    const float qy = std::abs(p.y - center.y) - half.y + radius;
    return Length(std::max(qx, 0.0F), std::max(qy, 0.0F)) + std::min(std::max(qx, qy), 0.0F) - radius;
}

float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.0F;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i];
        const Vector2 w = p - v[i];
        const Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }

std::vector<Vector2> StarPoints() {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? 0.95F : 0.4F;
        const float angle = Mathf::PI * 0.5F + static_cast<float>(i) * Mathf::PI / 5.0F;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle) - 0.05F});
    }
    return points;
}

float IconDistance(UiTheme::Icon icon, Vector2 p) {
    using Icon = UiTheme::Icon;
    switch (icon) {
        case Icon::RoundedRect:
            return RoundedBox(p, {0, 0}, {0.9F, 0.9F}, 0.35F);
        case Icon::Circle:
            return p.Length() - 0.9F;
        case Icon::BackArrow: {
            const float w = 0.09F;
            return Union(Segment(p, {-0.62F, 0}, {0.68F, 0}, w),
                         Union(Segment(p, {-0.62F, 0}, {-0.12F, 0.5F}, w), Segment(p, {-0.62F, 0}, {-0.12F, -0.5F}, w)));
        }
        case Icon::Close:
            return Union(Segment(p, {-0.6F, -0.6F}, {0.6F, 0.6F}, 0.1F), Segment(p, {-0.6F, 0.6F}, {0.6F, -0.6F}, 0.1F));
        case Icon::Check:
            return Union(Segment(p, {-0.65F, 0.02F}, {-0.2F, -0.45F}, 0.11F), Segment(p, {-0.2F, -0.45F}, {0.68F, 0.5F}, 0.11F));
        case Icon::Gear: {
            const float r = p.Length();
            const float angle = std::atan2(p.y, p.x);
            const float tooth = std::clamp(std::cos(angle * 8.0F) * 2.5F, -1.0F, 1.0F) * 0.5F + 0.5F;
            const float outer = r - (0.62F + 0.2F * tooth);
            return Subtract(outer, p.Length() - 0.26F);
        }
        case Icon::Lock: {
            const float body = RoundedBox(p, {0, -0.3F}, {0.62F, 0.48F}, 0.12F);
            const float arc = std::abs(Length(p.x, p.y - 0.2F) - 0.36F) - 0.1F;
            const float shackle = p.y > 0.2F ? arc : Union(Segment(p, {-0.36F, 0.2F}, {-0.36F, -0.2F}, 0.1F),
                                                           Segment(p, {0.36F, 0.2F}, {0.36F, -0.2F}, 0.1F));
            return Subtract(Union(body, shackle), Union((p - Vector2{0, -0.24F}).Length() - 0.11F,
                                                        Segment(p, {0, -0.3F}, {0, -0.52F}, 0.05F)));
        }
        case Icon::Coin:
            return Subtract(p.Length() - 0.92F, std::abs(p.Length() - 0.64F) - 0.06F);
        case Icon::Star: {
            static const std::vector<Vector2> points = StarPoints();
            return Polygon(p, points);
        }
        case Icon::Play: {
            static const std::vector<Vector2> points{{-0.45F, -0.65F}, {0.7F, 0.0F}, {-0.45F, 0.65F}};
            return Polygon(p, points);
        }
    }
    return 1.0F;
}

std::shared_ptr<velmora::Image> Draw(int size, const std::function<float(Vector2)>& distance, float unitsPerPixel) {
    auto image = std::make_shared<velmora::Image>();
    image->width = size;
    image->height = size;
    image->pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vector2 p{(static_cast<float>(x) + 0.5F) * unitsPerPixel - 1.0F,
                            1.0F - (static_cast<float>(y) + 0.5F) * unitsPerPixel};
            const float pixels = distance(p) / unitsPerPixel;
            const float coverage = Mathf::Clamp01(0.5F - pixels);
            image->pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(coverage * 255.0F + 0.5F);
        }
    }
    return image;
}

}  // namespace

const UiTheme::Palette& UiTheme::palette() {
    static const Palette value;
    return value;
}

const UiTheme::TypeScale& UiTheme::type() {
    static const TypeScale value;
    return value;
}

std::shared_ptr<const Sprite> UiTheme::IconSprite(Icon icon) {
    static std::map<Icon, std::shared_ptr<const Sprite>> icons;
    auto found = icons.find(icon);
    if (found == icons.end()) {
        const float unitsPerPixel = 2.0F / static_cast<float>(ICON_SIZE);
        auto sprite = Sprite::Create("Icon" + std::to_string(static_cast<int>(icon)),
                                     Draw(ICON_SIZE, [icon](Vector2 p) { return IconDistance(icon, p); }, unitsPerPixel));
        found = icons.emplace(icon, std::move(sprite)).first;
    }
    return found->second;
}

std::shared_ptr<const Sprite> UiTheme::PanelSprite() {
    static const std::shared_ptr<const Sprite> panel = [] {
        // Drawn at the radius in pixels, so one pixel is one canvas unit at the reference size.
        constexpr int size = 64;
        const float unitsPerPixel = 2.0F / static_cast<float>(size);
        const float radius = CORNER_RADIUS * unitsPerPixel;
        auto sprite = Sprite::Create(
            "Panel", Draw(size, [radius](Vector2 p) { return RoundedBox(p, {0, 0}, {1.0F, 1.0F}, radius); }, unitsPerPixel));
        const float border = CORNER_RADIUS + 2.0F;
        sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
        return std::shared_ptr<const Sprite>(std::move(sprite));
    }();
    return panel;
}

}  // namespace velmora::ui
