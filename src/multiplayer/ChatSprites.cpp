#include "multiplayer/ChatSprites.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Resources.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"

namespace sdf = velmora::ui::sdf;
using velmora::Vector2;

namespace {

constexpr int PIXELS = 128;

// A rounded bubble with a tail at its lower left and three dots cut out of it.
float Bubble(Vector2 p) {
    float d = sdf::RoundedBox(p, {0.0F, 0.12F}, {0.82F, 0.6F}, 0.3F);
    d = sdf::Union(d, sdf::Polygon(p, {{-0.55F, -0.3F}, {-0.15F, -0.3F}, {-0.7F, -0.85F}}));
    for (const float x : {-0.38F, 0.0F, 0.38F}) {
        d = sdf::Subtract(d, sdf::Circle(p, {x, 0.12F}, 0.11F));
    }
    return d;
}

// A paper plane pointing right: a triangle with a notch at its back.
float Send(Vector2 p) {
    return sdf::Polygon(p, {{-0.78F, 0.72F}, {0.82F, 0.0F}, {-0.78F, -0.72F}, {-0.42F, 0.0F}});
}

void OfferSprite(const std::string& name, float (*shape)(Vector2)) {
    const std::string path = "UI/Sprites/" + name;
    if (velmora::Resources::Has(path)) {
        return;
    }
    velmora::Resources::Register<velmora::ui::Sprite>(
        path,
        velmora::ui::Sprite::Create(name, velmora::ui::DrawnSprites::DrawDistance(
                                              PIXELS, [shape](Vector2 p) { return shape(p); })));
}

}  // namespace

void ChatSprites::Offer() {
    OfferSprite("ChatBubble", Bubble);
    OfferSprite("ChatSend", Send);
}
