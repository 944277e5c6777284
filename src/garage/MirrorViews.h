// MirrorViews: what a car's mirrors show its driver. Each mirror is a camera on the car looking
// backwards from the mirror's place, its picture flipped left-right as a mirror's is, drawn over
// the player's view in a place of its own at the top or the edges of the screen, inside a thin
// rounded frame. The component sits on the car's "Mirrors" object, so the views come and go with
// it. Only the player's car shows them: a parked car wearing the same mirrors shows nothing and
// makes nothing, because the cameras and frames are made the first time the views are shown.
#pragma once

#include <cstddef>  // std::size_t
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

class MirrorViews final : public velmora::Component {
public:
    // A view's place on the screen in canvas units of the 1920x1080 reference, as the driving
    // controls are placed, so the views keep clear of them on any screen: the point of the screen
    // it hangs from (0..1 on both axes, y up; also the point of the view that hangs there), its
    // offset from that point and its size.
    struct Place {
        velmora::Vector2 anchor;
        velmora::Vector2 offset;
        velmora::Vector2 size;
    };

    struct Mirror {
        std::string name;
        // The eye of the view, on the car.
        velmora::Vector3 position;
        // Where it looks, in degrees on the car: a yaw of 180 looks straight back.
        velmora::Vector3 eulerAngles;
        // Vertical, in degrees.
        float fieldOfView = 20.0F;
        Place place;
    };

    // A wide strip at the top centre, under the indicator cluster, and a small view at each edge
    // a little above eye height: under the timers and the top row of buttons, and above the
    // reverse button up to screens of 20:9.
    static constexpr Place REAR_VIEW_PLACE{{0.5F, 1.0F}, {0.0F, -176.0F}, {600.0F, 130.0F}};
    static constexpr Place LEFT_PLACE{{0.0F, 1.0F}, {34.0F, -196.0F}, {240.0F, 100.0F}};
    static constexpr Place RIGHT_PLACE{{1.0F, 1.0F}, {-34.0F, -196.0F}, {240.0F, 100.0F}};
    // Over the player's view, which draws at depth 0.
    static constexpr float CAMERA_DEPTH = 10.0F;
    static constexpr float NEAR_PLANE_M = 0.05F;
    static constexpr float FAR_PLANE_M = 250.0F;
    // In canvas units: how far the frame reaches outside its view, and over the view's edge (which
    // hides the rounding of the viewport to whole pixels).
    static constexpr float FRAME_WIDTH = 10.0F;
    static constexpr float FRAME_OVERLAP = 2.0F;
    static constexpr float FRAME_CORNER_RADIUS = 18.0F;
    // Under the driving view, so its buttons stay on top.
    static constexpr int FRAME_SORTING_ORDER = -1;

    // Adds a mirror to those shown; call it before the views are first shown.
    void AddMirror(Mirror mirror);
    const std::vector<Mirror>& mirrors() const { return mirrors_; }

    // Whether the views are on the screen now.
    bool shown() const { return shown_; }
    // The camera and the frame of a mirror, in the order they were added; null until the views
    // are first shown.
    velmora::Camera* CameraOf(std::size_t index) const;
    velmora::ui::RectTransform* FrameOf(std::size_t index) const;

    // The views are shown when the car is the player's as the mirrors appear (OnEnable), or by
    // the time they first update (Start), when the car becomes the player's just after it is made.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // Each view's viewport follows its frame, whatever the screen's size.
    void LateUpdate() override;

private:
    struct View {
        velmora::Ref<velmora::Camera> camera;
        velmora::Ref<velmora::ui::RectTransform> frame;
    };

    bool OnPlayersCar() const;
    void Show(bool show);
    void MakeViews();
    void FitViewports();

    std::vector<Mirror> mirrors_;
    std::vector<View> views_;
    velmora::Ref<velmora::GameObject> frames_;
    bool shown_ = false;
};
