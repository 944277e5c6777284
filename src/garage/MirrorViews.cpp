// MirrorViews: making the mirrors' cameras and frames, showing them on the player's car only, and
// keeping each view inside its frame.
#include "garage/MirrorViews.h"

#include <algorithm>  // std::max
#include <memory>     // std::shared_ptr
#include <utility>    // std::move

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

using velmora::Camera;
using velmora::GameObject;
using velmora::Vector2;
using velmora::ui::RectTransform;

namespace {

constexpr const char* FRAMES_NAME = "MirrorFrames";
// The picture's side in pixels; one pixel is one canvas unit, so the band and the corners are
// drawn at their size.
constexpr int FRAME_PICTURE_SIZE = 64;

// A rounded band along the picture's edge, as wide as the frame with its overlap, its inner
// corners following the outer ones; nine-sliced so the band keeps its width on any view.
std::shared_ptr<const velmora::ui::Sprite> FrameSprite() {
    static const std::shared_ptr<const velmora::ui::Sprite> frame = [] {
        namespace sdf = velmora::ui::sdf;
        const float unit = 2.0F / static_cast<float>(FRAME_PICTURE_SIZE);
        const float band = (MirrorViews::FRAME_WIDTH + MirrorViews::FRAME_OVERLAP) * unit;
        const float outer = MirrorViews::FRAME_CORNER_RADIUS * unit;
        const float inner = std::max(outer - band, unit);
        auto sprite = velmora::ui::Sprite::Create(
            "MirrorFrame",
            velmora::ui::DrawnSprites::DrawDistance(FRAME_PICTURE_SIZE, [=](Vector2 p) {
                return sdf::Subtract(
                    sdf::RoundedBox(p, {0.0F, 0.0F}, {1.0F, 1.0F}, outer),
                    sdf::RoundedBox(p, {0.0F, 0.0F}, {1.0F - band, 1.0F - band}, inner));
            }));
        const float border = std::max(MirrorViews::FRAME_CORNER_RADIUS,
                                      MirrorViews::FRAME_WIDTH + MirrorViews::FRAME_OVERLAP) +
                             2.0F;
        sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom =
            border;
        return std::shared_ptr<const velmora::ui::Sprite>(std::move(sprite));
    }();
    return frame;
}

// The frame is the view's place grown by its width on every side.
void PlaceFrame(RectTransform& frame, const MirrorViews::Place& place) {
    const float grow = MirrorViews::FRAME_WIDTH;
    frame.SetAnchors(place.anchor, place.anchor);
    frame.SetPivot(place.anchor);
    frame.SetAnchoredPosition({place.offset.x + (2.0F * place.anchor.x - 1.0F) * grow,
                               place.offset.y + (2.0F * place.anchor.y - 1.0F) * grow});
    frame.SetSizeDelta({place.size.x + 2.0F * grow, place.size.y + 2.0F * grow});
}

// The part of the screen inside the frame, as a fraction of the canvas (bottom left at 0, 0).
Camera::Rect Inside(const RectTransform& frame, const velmora::ui::Canvas& canvas) {
    const velmora::ui::Rect outer = frame.worldRect();
    const Vector2 size = canvas.canvasSize();
    const float grow = MirrorViews::FRAME_WIDTH;
    if (size.x <= 0.0F || size.y <= 0.0F) {
        return {0.0F, 0.0F, 0.0F, 0.0F};
    }
    return {(outer.x + grow) / size.x, (outer.y + grow) / size.y,
            (outer.width - 2.0F * grow) / size.x, (outer.height - 2.0F * grow) / size.y};
}

}  // namespace

void MirrorViews::AddMirror(Mirror mirror) {
    mirrors_.push_back(std::move(mirror));
}

Camera* MirrorViews::CameraOf(std::size_t index) const {
    return index < views_.size() ? views_[index].camera.get() : nullptr;
}

RectTransform* MirrorViews::FrameOf(std::size_t index) const {
    return index < views_.size() ? views_[index].frame.get() : nullptr;
}

void MirrorViews::OnEnable() {
    Show(OnPlayersCar());
}

void MirrorViews::Start() {
    if (!shown_ && OnPlayersCar()) {
        Show(true);
    }
}

void MirrorViews::OnDisable() {
    Show(false);
}

void MirrorViews::LateUpdate() {
    if (shown_) {
        FitViewports();
    }
}

void MirrorViews::FitViewports() {
    const auto* canvas = frames_ ? frames_->GetComponent<velmora::ui::Canvas>() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    for (const View& view : views_) {
        if (view.camera && view.frame) {
            view.camera->rect = Inside(*view.frame, *canvas);
        }
    }
}

bool MirrorViews::OnPlayersCar() const {
    const auto* vehicle = GetComponentInParent<velmora::VehicleController>();
    return vehicle != nullptr && velmora::VehicleSceneRegistry::IsPlayerVehicle(*vehicle);
}

void MirrorViews::Show(bool show) {
    if (show && views_.empty() && !mirrors_.empty()) {
        MakeViews();
    }
    for (const View& view : views_) {
        if (view.camera) {
            view.camera->gameObject().SetActive(show);
        }
    }
    if (frames_) {
        frames_->SetActive(show);
    }
    shown_ = show && !views_.empty();
}

void MirrorViews::MakeViews() {
    using velmora::ui::UiTheme;
    GameObject& frames = GameObject::Create(FRAMES_NAME, &transform());
    frames.AddComponent<RectTransform>();
    frames.AddComponent<velmora::ui::Canvas>().SetSortingOrder(FRAME_SORTING_ORDER);
    frames.AddComponent<velmora::ui::CanvasScaler>();
    frames_ = frames;
    velmora::Color color = UiTheme::palette().background;
    color.a = 0.92F;
    for (const Mirror& mirror : mirrors_) {
        GameObject& eye = GameObject::Create(mirror.name, &transform());
        eye.transform().SetLocalPosition(mirror.position);
        eye.transform().SetLocalEulerAngles(mirror.eulerAngles);
        Camera& camera = eye.AddComponent<Camera>();
        camera.fieldOfView = mirror.fieldOfView;
        camera.nearClipPlane = NEAR_PLANE_M;
        camera.farClipPlane = FAR_PLANE_M;
        camera.depth = CAMERA_DEPTH;
        camera.clearFlags = Camera::ClearFlags::Skybox;
        camera.mirrored = true;
        // Too small a picture for shadows to tell; without them it saves a shadow pass.
        camera.renderShadows = false;

        velmora::ui::Image& frame =
            velmora::ui::UiFactory::CreateImage(mirror.name + "Frame", frames.transform(), color);
        frame.SetSprite(FrameSprite());
        frame.SetType(velmora::ui::Image::Type::Sliced);
        frame.raycastTarget = false;
        PlaceFrame(frame.rectTransform(), mirror.place);
        views_.push_back({camera, frame.rectTransform()});
    }
    FitViewports();
}
