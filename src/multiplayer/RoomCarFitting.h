// The parts a car needs in a room, put on a car made from its template: its network
// synchronisation, its name label (a "Player Label" child above the roof, hidden until shown) and
// its CarLookController, with the template's "Exterior" and "Interior" as the two views. Fitting a
// car twice changes nothing. The open world fits every car it makes, its own spawn and the room's
// networked objects as they are made, in the frame they are made (before the parts start).
#pragma once

namespace velmora {
class GameObject;
}  // namespace velmora

class CarLookController;

namespace RoomCarFitting {

// Height of the label above the car's origin, metres.
inline constexpr float LABEL_HEIGHT = 2.2F;

CarLookController& Fit(velmora::GameObject& car);

}  // namespace RoomCarFitting
