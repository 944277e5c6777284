// ParkingProgressUi: the driving view's park timer. While all four wheels are in the active bay it
// shows a ring filling over the seconds the car has to stay there, captioned "PARKING", so the
// wait can be seen from the driver's seat too, where the bonnet hides the bay's painted lines.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Image;
}  // namespace ui
}  // namespace velmora

class ParkingManager;

class ParkingProgressUi final : public velmora::Component {
public:
    velmora::Ref<ParkingManager> parking;
    // Shown only while the timer runs.
    velmora::Ref<velmora::GameObject> panel;
    // Filled clockwise from the top as the seconds pass.
    velmora::Ref<velmora::ui::Image> fill;

    // The timer's panel at the top centre of the driving view, under the rear-view mirror's place,
    // built from the description "DrivingParkTimer" of content/ui.
    static ParkingProgressUi& Build(velmora::Transform& drivingView);

    void Update() override;
};
