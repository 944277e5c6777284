// UiTheme: the palette and type scale, and the icons drawn from signed distance functions with
// one pixel of anti-aliasing (the shapes and their sampling are DrawnSprites').
#include "platform/ui/UiTheme.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::abs, std::atan2, std::cos, std::sin
#include <map>
#include <string>  // std::to_string
#include <vector>

#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"

namespace velmora::ui {

namespace {

using namespace sdf;

// Supplies the shared palette, type scale and sprites, each built on first request and kept for
// the life of the program. An icon request that misses the cache has DrawnSprites sample
// IconDistance over a square two units across, where a negative distance is inside the shape. The
// panel takes the same route with a rounded box and then gets its nine-slice borders. The star's
// outline is computed here once, as ten corners around a centre.
std::vector<Vector2> StarPoints() {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips and odd ones the notches between them, 36 degrees apart from
        // the top. Lowering all by 0.05 balances the star in its square: the top tip lies at 0.90
        // and the two bottom tips at about -0.82, instead of 0.95 and -0.77.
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
                         Union(Segment(p, {-0.62F, 0}, {-0.12F, 0.5F}, w),
                               Segment(p, {-0.62F, 0}, {-0.12F, -0.5F}, w)));
        }
        case Icon::Close:
            return Union(Segment(p, {-0.6F, -0.6F}, {0.6F, 0.6F}, 0.1F),
                         Segment(p, {-0.6F, 0.6F}, {0.6F, -0.6F}, 0.1F));
        case Icon::Check:
            return Union(Segment(p, {-0.65F, 0.02F}, {-0.2F, -0.45F}, 0.11F),
                         Segment(p, {-0.2F, -0.45F}, {0.68F, 0.5F}, 0.11F));
        case Icon::Gear: {
            const float r = p.Length();
            const float angle = std::atan2(p.y, p.x);
            const float tooth =
                std::clamp(std::cos(angle * 8.0F) * 2.5F, -1.0F, 1.0F) * 0.5F + 0.5F;
            const float outer = r - (0.62F + 0.2F * tooth);
            return Subtract(outer, p.Length() - 0.26F);
        }
        case Icon::Lock: {
            const float body = RoundedBox(p, {0, -0.3F}, {0.62F, 0.48F}, 0.12F);
            const float arc = std::abs(Length(p.x, p.y - 0.2F) - 0.36F) - 0.1F;
            const float shackle = p.y > 0.2F
                                      ? arc
                                      : Union(Segment(p, {-0.36F, 0.2F}, {-0.36F, -0.2F}, 0.1F),
                                              Segment(p, {0.36F, 0.2F}, {0.36F, -0.2F}, 0.1F));
            return Subtract(Union(body, shackle),
                            Union((p - Vector2{0, -0.24F}).Length() - 0.11F,
                                  Segment(p, {0, -0.3F}, {0, -0.52F}, 0.05F)));
        }
        case Icon::Coin:
            return Subtract(p.Length() - 0.92F, std::abs(p.Length() - 0.64F) - 0.06F);
        case Icon::Star: {
            static const std::vector<Vector2> points = StarPoints();
            return Polygon(p, points);
        }
        case Icon::Play: {
            static const std::vector<Vector2> points{
                {-0.45F, -0.65F}, {0.7F, 0.0F}, {-0.45F, 0.65F}};
            return Polygon(p, points);
        }
    }
    return 1.0F;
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

bool UiTheme::IsDirectional(Icon icon) {
    return icon == Icon::BackArrow;
}

std::shared_ptr<const Sprite> UiTheme::IconSprite(Icon icon) {
    static std::map<Icon, std::shared_ptr<const Sprite>> icons;
    auto found = icons.find(icon);
    if (found == icons.end()) {
        // The name uses the enum's position, so Gear becomes "Icon5" and reordering the enum
        // renames the sprites.
        auto sprite = Sprite::Create("Icon" + std::to_string(static_cast<int>(icon)),
                                     DrawnSprites::DrawDistance(ICON_SIZE, [icon](Vector2 p) {
                                         return IconDistance(icon, p);
                                     }));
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
        auto sprite = Sprite::Create("Panel", DrawnSprites::DrawDistance(size, [radius](Vector2 p) {
                                         return RoundedBox(p, {0, 0}, {1.0F, 1.0F}, radius);
                                     }));
        const float border = CORNER_RADIUS + 2.0F;
        sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom =
            border;
        return std::shared_ptr<const Sprite>(std::move(sprite));
    }();
    return panel;
}

}  // namespace velmora::ui
