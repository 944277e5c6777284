// CarSelectionPictures: the pictures of the garage's car list, drawn from each catalogue record
// (a side view in the car's own paint, its proportions taken from its physical set-up, its
// outline from its body type) and registered with the asset loader under the record's picture
// address, so that the list loads them as it would load any picture; and the cash sign that the
// garage's cash prices show.
#pragma once

#include <memory>  // std::shared_ptr

#include "garage/AllVehicles.h"

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

class CarSelectionPictures {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 180;

    // Registers the picture of every record whose address the loader does not know yet; the
    // pictures are drawn when they are loaded.
    static void RegisterAll(const AllVehicles& catalogue);
    static std::shared_ptr<const velmora::ui::Sprite> Draw(
        const AllVehicles::AllVehiclesDatas& record);
    // A banknote, white on transparent, drawn once.
    static std::shared_ptr<const velmora::ui::Sprite> CashSprite();
};
