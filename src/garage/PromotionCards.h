// PromotionCards: the pictures of the main menu's promoted cars. Each is a card in the menu's
// colours, toned by an accent of its own, with the car's side view (the garage list's picture of
// its catalogue record) standing in a pool of light on its right; its upper left is left calm for
// the name and the tag line that the menu sets over it.
#pragma once

#include <memory>  // std::shared_ptr

#include "garage/AllVehicles.h"
#include "platform/runtime/Math.h"  // velmora::Color

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

class PromotionCards {
public:
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 280;

    static std::shared_ptr<const velmora::ui::Sprite> Draw(
        const AllVehicles::AllVehiclesDatas& record, const velmora::Color& accent);
};
