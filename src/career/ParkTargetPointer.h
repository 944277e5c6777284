// ParkTargetPointer: keeps the way to the active bay in sight on the driving view. The bay's
// guiding arrow is a model hovering over the bay; where it would be drawn outside the free part
// of the screen (behind the buttons along the top, the controls along the bottom, off an edge, or
// behind the camera) the model is hidden and a pointer on the view stands at the free area's
// edge, turned towards the bay.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"  // ui::Rect

namespace velmora {
class Transform;
namespace ui {
class RectTransform;
}  // namespace ui
}  // namespace velmora

class ParkingManager;

class ParkTargetPointer final : public velmora::Component {
public:
    // The parts of the driving view the bay's arrow must not hide behind, in canvas units from
    // each edge of the view: the top row of buttons and status, the controls along the bottom.
    struct FreeAreaInsets {
        float left = 200.0F;
        float right = 200.0F;
        float top = 240.0F;
        float bottom = 320.0F;
    };

    struct Placement {
        // Screen pixels, y down.
        velmora::Vector2 position;
        // The way the pointer points, in degrees counter-clockwise from the right on the screen.
        float angleDegrees = 0.0F;
        // The point itself lies in the free area, in front of the camera.
        bool inside = false;
    };

    // Where to show the way to a point the camera projects to `screenPoint` (pixels, y down; z
    // its depth, negative behind the camera): the point itself when it lies in `freeArea` (pixels,
    // y down), else the edge of the free area in the point's direction from its centre. A point
    // behind the camera projects mirrored through the centre, so its direction is turned round.
    static Placement Place(velmora::Vector3 screenPoint, const velmora::ui::Rect& freeArea);

    // The pointer of content/ui/BayPointer.json on `drivingView` (hidden until a bay is off the
    // free area).
    static ParkTargetPointer& Build(velmora::Transform& drivingView);

    velmora::Ref<ParkingManager> parking;
    velmora::Ref<velmora::ui::RectTransform> pointer;
    FreeAreaInsets insets;

    void LateUpdate() override;
};
