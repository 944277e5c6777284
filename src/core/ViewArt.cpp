// The night sky: a vertical gradient from a deep blue above to near black below.
#include "core/ViewArt.h"

#include <string>

#include "platform/runtime/Math.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Sprite.h"

namespace ViewArt {

namespace {

constexpr const char* NIGHT_SKY = "UI/Sprites/NightSky";
constexpr velmora::Color SKY_TOP{0.063F, 0.125F, 0.310F, 1.0F};
constexpr velmora::Color SKY_BOTTOM{0.012F, 0.027F, 0.086F, 1.0F};

}  // namespace

void RegisterNightSky() {
    if (!velmora::Resources::Has(NIGHT_SKY)) {
        velmora::Resources::Register<velmora::ui::Sprite>(
            NIGHT_SKY,
            velmora::ui::DrawnSprites::VerticalGradient("NightSky", SKY_TOP, SKY_BOTTOM));
    }
}

}  // namespace ViewArt
