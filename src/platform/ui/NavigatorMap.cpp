// Drawing the road map and placing its views, the player's arrow and the icons' parent.
#include "platform/ui/NavigatorMap.h"

#include <algorithm>  // std::clamp, std::min, std::max, std::find
#include <cmath>      // std::floor, std::ceil, std::sqrt

#include "platform/render/Image.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFactory.h"

namespace velmora::ui {

namespace {

// The largest picture side: what every phone's GPU takes.
constexpr int MAX_SIDE = 4096;

std::vector<NavigatorPlayerMarker*>& Markers() {
    static std::vector<NavigatorPlayerMarker*> markers;
    return markers;
}

struct Canvas2D {
    velmora::Image& image;
    void Blend(int x, int y, const Color& colour, float coverage) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0.0F) {
            return;
        }
        std::uint8_t* pixel =
            &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                          4U];
        const float a = std::clamp(coverage * colour.a, 0.0F, 1.0F);
        const float channels[3] = {colour.r, colour.g, colour.b};
        for (int c = 0; c < 3; ++c) {
            const float was = static_cast<float>(pixel[c]) / 255.0F;
            pixel[c] = static_cast<std::uint8_t>(
                std::clamp(was + (channels[c] - was) * a, 0.0F, 1.0F) * 255.0F + 0.5F);
        }
        pixel[3] = 255;
    }
};

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float length = Vector2::Dot(ab, ab);
    const float t = length > 0.0F ? std::clamp(Vector2::Dot(p - a, ab) / length, 0.0F, 1.0F) : 0.0F;
    return Vector2::Distance(p, a + ab * t);
}

// The map's arrow: a chevron pointing up, white with a dark rim.
std::shared_ptr<velmora::Image> ArrowPicture() {
    constexpr int SIZE = 64;
    auto image = std::make_shared<velmora::Image>();
    image->width = SIZE;
    image->height = SIZE;
    image->pixels.assign(static_cast<std::size_t>(SIZE * SIZE * 4), 0);
    const Vector2 tip{32.0F, 4.0F};
    const Vector2 left{8.0F, 58.0F};
    const Vector2 notch{32.0F, 44.0F};
    const Vector2 right{56.0F, 58.0F};
    const auto side = [](Vector2 a, Vector2 b, Vector2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const Vector2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
            // Inside the two triangles tip-left-notch and tip-notch-right.
            const bool inLeft = side(tip, left, p) <= 0.0F && side(left, notch, p) <= 0.0F &&
                                side(notch, tip, p) <= 0.0F;
            const bool inRight = side(tip, notch, p) <= 0.0F && side(notch, right, p) <= 0.0F &&
                                 side(right, tip, p) <= 0.0F;
            if (!inLeft && !inRight) {
                continue;
            }
            const float edge =
                std::min({SegmentDistance(p, tip, left), SegmentDistance(p, left, notch),
                          SegmentDistance(p, notch, right), SegmentDistance(p, right, tip)});
            const bool rim = edge < 3.5F;
            std::uint8_t* pixel = &image->pixels[static_cast<std::size_t>((y * SIZE + x) * 4)];
            pixel[0] = rim ? 20 : 255;
            pixel[1] = rim ? 60 : 210;
            pixel[2] = rim ? 120 : 40;
            pixel[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<velmora::Image> NavigatorMap::Draw(const NavigatorMapDefinition& definition) {
    auto image = std::make_shared<velmora::Image>();
    const float ppm = std::max(definition.pixelsPerMetre, 0.01F);
    image->width = std::clamp(static_cast<int>(definition.worldSize.x * ppm), 1, MAX_SIDE);
    image->height = std::clamp(static_cast<int>(definition.worldSize.y * ppm), 1, MAX_SIDE);
    const float sx = static_cast<float>(image->width) / std::max(definition.worldSize.x, 1.0F);
    const float sy = static_cast<float>(image->height) / std::max(definition.worldSize.y, 1.0F);
    image->pixels.resize(static_cast<std::size_t>(image->width) *
                         static_cast<std::size_t>(image->height) * 4U);
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
        image->pixels[i] = static_cast<std::uint8_t>(definition.background.r * 255.0F);
        image->pixels[i + 1] = static_cast<std::uint8_t>(definition.background.g * 255.0F);
        image->pixels[i + 2] = static_cast<std::uint8_t>(definition.background.b * 255.0F);
        image->pixels[i + 3] = 255;
    }
    Canvas2D canvas{*image};
    // World (X, Z) to picture pixels: north is the top row.
    const auto toPixel = [&](Vector2 world) {
        return Vector2{(world.x - definition.worldMin.x) * sx,
                       (definition.worldMin.y + definition.worldSize.y - world.y) * sy};
    };
    for (const NavigatorMapArea& area : definition.areas) {
        std::array<Vector2, 4> c;
        Vector2 lo{1e9F, 1e9F};
        Vector2 hi{-1e9F, -1e9F};
        for (std::size_t i = 0; i < 4; ++i) {
            c[i] = toPixel(area.corners[i]);
            lo = {std::min(lo.x, c[i].x), std::min(lo.y, c[i].y)};
            hi = {std::max(hi.x, c[i].x), std::max(hi.y, c[i].y)};
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
        const int x1 = std::min(image->width - 1, static_cast<int>(std::ceil(hi.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
        const int y1 = std::min(image->height - 1, static_cast<int>(std::ceil(hi.y)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
                // Inside when on one side of every edge, whichever way the corners wind.
                int sign = 0;
                bool inside = true;
                for (std::size_t i = 0; i < 4 && inside; ++i) {
                    const Vector2 a = c[i];
                    const Vector2 b = c[(i + 1) % 4];
                    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                    const int s = cross > 0.0F ? 1 : cross < 0.0F ? -1 : 0;
                    if (s != 0) {
                        inside = sign == 0 || s == sign;
                        sign = s;
                    }
                }
                if (inside) {
                    canvas.Blend(x, y, area.colour, 1.0F);
                }
            }
        }
    }
    for (const NavigatorMapRoad& road : definition.roads) {
        const float halfWidth = std::max(road.widthM * 0.5F * sx, 0.75F);
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = toPixel(road.points[i - 1]);
            const Vector2 b = toPixel(road.points[i]);
            const int x0 =
                std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - halfWidth - 1)));
            const int x1 = std::min(
                image->width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + halfWidth + 1)));
            const int y0 =
                std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - halfWidth - 1)));
            const int y1 = std::min(
                image->height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + halfWidth + 1)));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const Vector2 p{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
                    // One pixel of soft edge.
                    const float coverage =
                        std::clamp(halfWidth + 0.5F - SegmentDistance(p, a, b), 0.0F, 1.0F);
                    canvas.Blend(x, y, road.colour, coverage);
                }
            }
        }
    }
    return image;
}

void NavigatorMap::Build(const NavigatorMapDefinition& definition) {
    definition_ = definition;
    const float fit = std::min(definition.fullMapSize.x / std::max(definition.worldSize.x, 1.0F),
                               definition.fullMapSize.y / std::max(definition.worldSize.y, 1.0F));
    unitsPerMetre_ = {fit, fit};
    if (!content_) {
        if (const auto* own = GetComponent<RectTransform>()) {
            windowAnchorMin_ = own->anchorMin();
            windowAnchorMax_ = own->anchorMax();
            windowOffset_ = own->anchoredPosition();
            windowSize_ = own->sizeDelta();
        }
        RectTransform& content = UiFactory::CreateRect("Content", transform());
        content_ = content;
        ui::Image& picture = UiFactory::CreateImage("Roads", content.transform(), {1, 1, 1, 1});
        picture.rectTransform().Stretch();
        picture.raycastTarget = false;
        picture_ = picture;
        RectTransform& icons = UiFactory::CreateRect("Icons", content.transform());
        icons.Stretch();
        icons_ = icons;
        ui::Image& arrow = UiFactory::CreateImage("PlayerArrow", icons.transform(), {1, 1, 1, 1});
        arrow.raycastTarget = false;
        arrow.SetSprite(Sprite::Create("NavigatorArrow", ArrowPicture()));
        arrow.rectTransform().SetSizeDelta({44.0F, 44.0F});
        arrow.gameObject().SetActive(false);
        arrow_ = arrow.rectTransform();
    }
    content_->SetSizeDelta(definition.worldSize * fit);
    picture_->SetSprite(Sprite::Create("NavigatorRoads", Draw(definition)));
    Place();
}

void NavigatorMap::ShowAsNavigator() {
    navigator_ = true;
    Place();
}

void NavigatorMap::ShowAsMap() {
    navigator_ = false;
    Place();
}

RectTransform* NavigatorMap::content() const {
    return content_.get();
}

Transform* NavigatorMap::iconsParent() const {
    return icons_ ? &icons_->transform() : nullptr;
}

RectTransform* NavigatorMap::playerArrow() const {
    return arrow_.get();
}

float NavigatorMap::contentScale() const {
    return navigator_ ? navigatorZoom : 1.0F;
}

Vector2 NavigatorMap::contentOffset() const {
    return content_ ? content_->anchoredPosition() : Vector2::Zero;
}

Vector2 NavigatorMap::WorldToMiniMapPosition(const Vector3& world) const {
    const Vector2 centre = definition_.worldMin + definition_.worldSize * 0.5F;
    return {(world.x - centre.x) * unitsPerMetre_.x, (world.z - centre.y) * unitsPerMetre_.y};
}

void NavigatorMap::Place() {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr || !content_) {
        return;
    }
    if (navigator_) {
        own->SetAnchors(windowAnchorMin_, windowAnchorMax_);
        own->SetSizeDelta(windowSize_);
        own->SetAnchoredPosition(windowOffset_);
    } else {
        own->SetAnchors({0.0F, 0.0F}, {1.0F, 1.0F});
        own->SetOffsetMin({fullMapInset, fullMapInset});
        own->SetOffsetMax({-fullMapInset, -fullMapInset});
        content_->SetAnchoredPosition(Vector2::Zero);
    }
    const float scale = contentScale();
    content_->transform().SetLocalScale({scale, scale, 1.0F});
    if (arrow_) {
        arrow_->transform().SetLocalScale({1.0F / scale, 1.0F / scale, 1.0F});
    }
    LateUpdate();
}

void NavigatorMap::LateUpdate() {
    if (!content_ || !arrow_) {
        return;
    }
    NavigatorPlayerMarker* marker = NavigatorPlayerMarker::First();
    arrow_->gameObject().SetActive(marker != nullptr);
    if (marker == nullptr) {
        return;
    }
    const Transform& car = marker->transform();
    const Vector2 at = WorldToMiniMapPosition(car.position());
    arrow_->SetAnchoredPosition(at);
    // The map's up is north: the arrow turns clockwise with the heading.
    arrow_->transform().SetLocalEulerAngles({0.0F, 0.0F, -car.eulerAngles().y});
    if (navigator_) {
        content_->SetAnchoredPosition(at * -contentScale());
    }
}

NavigatorPlayerMarker* NavigatorPlayerMarker::First() {
    return Markers().empty() ? nullptr : Markers().front();
}

void NavigatorPlayerMarker::OnEnable() {
    Markers().push_back(this);
}

void NavigatorPlayerMarker::OnDisable() {
    auto& markers = Markers();
    markers.erase(std::remove(markers.begin(), markers.end(), this), markers.end());
}

}  // namespace velmora::ui
