// VehicleControlSprites: the pictures of the driving controls and the dashboard, drawn in code
// the first time they are asked for (white on transparent, tinted by the image colour), so no
// driving view needs an image file: the steering wheel, pedals, handbrake, steer and indicator
// arrows, hazard triangle, horn, headlights, camera, reverse, tilt, and the rev dial with its
// needle. Offer() makes them the sprites "Control<Kind>" of screen descriptions ("ControlHorn").
#pragma once

#include <memory>  // std::shared_ptr

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

namespace velmora {

class VehicleControlSprites {
public:
    enum class Kind {
        SteeringWheel,
        GasPedal,
        BrakePedal,
        Handbrake,
        SteerLeft,
        SteerRight,
        // Indicator arrows: an outline when off, filled when lit.
        IndicatorLeftOff,
        IndicatorLeftOn,
        IndicatorRightOff,
        IndicatorRightOn,
        Hazard,
        Horn,
        Headlights,
        HighBeam,
        Camera,
        // A door mirror: the mirrors on or off.
        Mirror,
        Reverse,
        Tilt,
        // The rev dial: a half ring of ticks from the left (0) over the top to the right (full).
        DialTicks,
        // The last quarter of the dial, tinted as the red zone.
        DialRedZone,
        // Points to the left at rest, turning about the sprite's centre.
        Needle,
    };

    static std::shared_ptr<const ui::Sprite> Get(Kind kind);
    // Registers every picture as the resource "UI/Sprites/Control<Kind>" of the current runtime,
    // so that descriptions name them; one already registered is left as it is.
    static void Offer();
};

}  // namespace velmora
