// The control pictures as descriptions name them: each one under "Control" and its own name.
#include "platform/vehicle/VehicleControlSprites.h"

#include <gtest/gtest.h>

#include <utility>  // std::pair

#include "platform/runtime/Runtime.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/ViewBuilder.h"

namespace velmora {
namespace {

TEST(VehicleControlSpritesTest, EveryPictureIsOfferedUnderItsOwnName) {
    Runtime runtime;
    VehicleControlSprites::Offer();
    using Kind = VehicleControlSprites::Kind;
    const std::pair<const char*, Kind> cases[] = {
        {"ControlSteeringWheel", Kind::SteeringWheel},
        {"ControlGasPedal", Kind::GasPedal},
        {"ControlBrakePedal", Kind::BrakePedal},
        {"ControlHandbrake", Kind::Handbrake},
        {"ControlSteerLeft", Kind::SteerLeft},
        {"ControlSteerRight", Kind::SteerRight},
        {"ControlIndicatorLeftOff", Kind::IndicatorLeftOff},
        {"ControlIndicatorLeftOn", Kind::IndicatorLeftOn},
        {"ControlIndicatorRightOff", Kind::IndicatorRightOff},
        {"ControlIndicatorRightOn", Kind::IndicatorRightOn},
        {"ControlHazard", Kind::Hazard},
        {"ControlHorn", Kind::Horn},
        {"ControlHeadlights", Kind::Headlights},
        {"ControlHighBeam", Kind::HighBeam},
        {"ControlCamera", Kind::Camera},
        {"ControlMirror", Kind::Mirror},
        {"ControlReverse", Kind::Reverse},
        {"ControlTilt", Kind::Tilt},
        {"ControlDialTicks", Kind::DialTicks},
        {"ControlDialRedZone", Kind::DialRedZone},
        {"ControlNeedle", Kind::Needle},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ui::ViewBuilder::ResolveSprite(name), VehicleControlSprites::Get(kind));
    }
}

}  // namespace
}  // namespace velmora
