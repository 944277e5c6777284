// The shared view art: the sky and glow sprites come from DrawnSprites, drawn once for the run.
#include "core/ViewArt.h"

#include <utility>  // std::pair

#include "platform/ui/DrawnSprites.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"

namespace ViewArt {

namespace {

using velmora::Color;
using velmora::Vector2;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Sprite;
using velmora::ui::UiFactory;

// The night sky, top to bottom.
constexpr Color SKY_TOP{0.063F, 0.125F, 0.310F, 1.0F};
constexpr Color SKY_BOTTOM{0.012F, 0.027F, 0.086F, 1.0F};

constexpr Color CAR_GLASS{0.055F, 0.086F, 0.180F, 0.92F};
constexpr float CAR_LENGTH = 170.0F;

}  // namespace

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

RectTransform& PlaceCentre(RectTransform& rect, float x, float y, float width, float height) {
    rect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({width, height});
    return rect;
}

RectTransform& PlaceBand(RectTransform& rect, float y, float height) {
    rect.SetAnchors({0.0F, 0.5F}, {1.0F, 0.5F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({0.0F, y});
    rect.SetSizeDelta({0.0F, height});
    return rect;
}

std::shared_ptr<const Sprite> NightSkySprite() {
    return velmora::ui::DrawnSprites::VerticalGradient("NightSky", SKY_TOP, SKY_BOTTOM);
}

std::shared_ptr<const Sprite> GlowSprite() {
    return velmora::ui::DrawnSprites::SoftGlow();
}

Image& Shape(velmora::Transform& parent, const std::string& name, Color color, float x, float y,
             float width, float height) {
    Image& shape = UiFactory::CreateImage(name, parent, color);
    shape.raycastTarget = false;
    PlaceCentre(shape.rectTransform(), x, y, width, height);
    return shape;
}

Image& Glow(velmora::Transform& parent, const std::string& name, Color color, float x, float y,
            float width, float height) {
    Image& glow = Shape(parent, name, color, x, y, width, height);
    glow.SetSprite(GlowSprite());
    return glow;
}

Image& Panel(velmora::Transform& parent, const std::string& name, Color color, float x, float y,
             float width, float height) {
    Image& panel = UiFactory::CreatePanel(name, parent, color);
    panel.raycastTarget = false;
    PlaceCentre(panel.rectTransform(), x, y, width, height);
    return panel;
}

Image& CarFromAbove(velmora::Transform& parent, const std::string& name, Color paint, float x,
                    float y, float degrees, const TopDownCar& car) {
    // Parts are measured along the nose and across it (positive to the car's left), then put on
    // the picture's axes, so both ways of drawing share one layout.
    const bool up = car.noseUp;
    const auto at = [up](float along, float across) {
        return up ? Vector2{-across, along} : Vector2{along, across};
    };
    const auto extent = [up](float length, float breadth) {
        return up ? Vector2{breadth, length} : Vector2{length, breadth};
    };
    const Vector2 size = extent(CAR_LENGTH, car.width);
    Image& body = Panel(parent, name, paint, x, y, size.x, size.y);
    velmora::Transform& frame = body.transform();
    frame.SetLocalEulerAngles({0.0F, 0.0F, degrees});
    const auto window = [&](const std::string& part, float along, float length, float breadth) {
        const Vector2 centre = at(along, 0.0F);
        const Vector2 area = extent(length, breadth);
        Panel(frame, part, CAR_GLASS, centre.x, centre.y, area.x, area.y);
    };
    window("Windscreen", 30.0F, car.windscreenLength, car.width - 20.0F);
    window("RearWindow", -48.0F, 26.0F, car.width - 24.0F);
    const Color lamp = WithAlpha(velmora::ui::UiTheme::palette().text, 0.95F);
    const Vector2 lampSize = extent(8.0F, 20.0F);
    for (const auto& [part, side] : {std::pair{"LampLeft", 1.0F}, std::pair{"LampRight", -1.0F}}) {
        const Vector2 centre = at(80.0F, side * car.lampSpread);
        Shape(frame, part, lamp, centre.x, centre.y, lampSize.x, lampSize.y);
    }
    return body;
}

}  // namespace ViewArt
