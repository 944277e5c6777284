// The more-options glyphs as signed distances in -1..1, y up.
#include "meta/MoreOptionsArt.h"

#include <functional>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include "platform/render/Image.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTheme.h"

namespace MoreOptionsArt {

namespace {

using velmora::Vector2;
namespace sdf = velmora::ui::sdf;

float Photos(Vector2 p) {
    const float body = sdf::Outline(sdf::RoundedBox(p, {0.0F, -0.05F}, {0.8F, 0.6F}, 0.22F), 0.08F);
    const float lens = sdf::Outline(sdf::Circle(p, {0.0F, -0.05F}, 0.3F), 0.08F);
    return sdf::Union(sdf::Union(body, lens), sdf::Circle(p, {0.5F, 0.32F}, 0.08F));
}

float Clips(Vector2 p) {
    const float stem = sdf::Segment(p, {0.2F, -0.5F}, {0.2F, 0.75F}, 0.09F);
    const float flag = sdf::Segment(p, {0.2F, 0.75F}, {0.62F, 0.45F}, 0.09F);
    return sdf::Union(sdf::Union(stem, flag), sdf::Circle(p, {-0.1F, -0.55F}, 0.32F));
}

float Videos(Vector2 p) {
    static const std::vector<Vector2> play{{-0.2F, -0.28F}, {0.32F, 0.0F}, {-0.2F, 0.28F}};
    const float screen = sdf::RoundedBox(p, {0.0F, 0.0F}, {0.85F, 0.6F}, 0.25F);
    return sdf::Subtract(screen, sdf::Polygon(p, play));
}

float Share(Vector2 p) {
    const Vector2 top{0.5F, 0.55F};
    const Vector2 left{-0.5F, 0.0F};
    const Vector2 bottom{0.5F, -0.55F};
    float d = sdf::Union(sdf::Segment(p, left, top, 0.07F), sdf::Segment(p, left, bottom, 0.07F));
    for (const Vector2 dot : {top, left, bottom}) {
        d = sdf::Union(d, sdf::Circle(p, dot, 0.22F));
    }
    return d;
}

float Community(Vector2 p) {
    float d = sdf::Union(sdf::Circle(p, {0.0F, 0.35F}, 0.27F),
                         sdf::Arc(p, {0.0F, -0.55F}, 0.42F, 0.14F, 20.0F, 160.0F));
    for (const float side : {-0.58F, 0.58F}) {
        d = sdf::Union(d, sdf::Circle(p, {side, 0.22F}, 0.18F));
        d = sdf::Union(d, sdf::Arc(p, {side, -0.45F}, 0.26F, 0.1F, 30.0F, 150.0F));
    }
    return d;
}

float Chat(Vector2 p) {
    static const std::vector<Vector2> tail{{-0.45F, -0.3F}, {-0.55F, -0.8F}, {-0.05F, -0.35F}};
    const float bubble = sdf::RoundedBox(p, {0.0F, 0.12F}, {0.85F, 0.52F}, 0.3F);
    float d = sdf::Union(bubble, sdf::Polygon(p, tail));
    for (const float x : {-0.4F, 0.0F, 0.4F}) {
        d = sdf::Subtract(d, sdf::Circle(p, {x, 0.12F}, 0.11F));
    }
    return d;
}

float Dots(Vector2 p) {
    float d = 1.0F;
    for (const float x : {-0.6F, 0.0F, 0.6F}) {
        d = sdf::Union(d, sdf::Circle(p, {x, 0.0F}, 0.19F));
    }
    return d;
}

}  // namespace

void RegisterSprites() {
    using Shape = float (*)(Vector2);
    const std::pair<std::string_view, Shape> shapes[] = {
        {"UI/Sprites/MoreOptionsPhotos", Photos},
        {"UI/Sprites/MoreOptionsClips", Clips},
        {"UI/Sprites/MoreOptionsVideos", Videos},
        {"UI/Sprites/MoreOptionsShare", Share},
        {"UI/Sprites/MoreOptionsCommunity", Community},
        {"UI/Sprites/MoreOptionsChat", Chat},
        {ENTRY_ICON, Dots}};
    for (const auto& [path, shape] : shapes) {
        if (velmora::Resources::Has(path)) {
            continue;
        }
        velmora::Resources::Register<velmora::ui::Sprite>(
            std::string(path),
            velmora::ui::Sprite::Create(
                std::string(path.substr(path.rfind('/') + 1)),
                velmora::ui::DrawnSprites::DrawDistance(velmora::ui::UiTheme::ICON_SIZE, shape)));
    }
}

}  // namespace MoreOptionsArt
