// ParkTargetPointer: the clamp of the bay's projected arrow to the free area, and the pointer
// that stands in for the arrow's model outside it (its look: content/ui/BayPointer.json).
#include "career/ParkTargetPointer.h"

#include <algorithm>  // std::min
#include <cmath>      // std::abs, std::atan2, std::isfinite
#include <limits>
#include <string_view>

#include "career/ParkTarget.h"
#include "career/ParkingManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewLibrary.h"

using velmora::GameObject;
using velmora::Mathf;
using velmora::Vector2;
using velmora::Vector3;
namespace ui = velmora::ui;

namespace {

constexpr std::string_view POINTER_VIEW = "BayPointer";
// Pointing down at the bay, in degrees counter-clockwise from the right.
constexpr float POINTING_DOWN = -90.0F;

// The arrow's model is drawn only where the player can see it.
void ShowModel(GameObject& arrow, bool shown) {
    for (velmora::MeshRenderer* renderer : arrow.GetComponentsInChildren<velmora::MeshRenderer>()) {
        if (renderer->enabled() != shown) {
            renderer->SetEnabled(shown);
        }
    }
}

}  // namespace

ParkTargetPointer::Placement ParkTargetPointer::Place(Vector3 screenPoint,
                                                      const ui::Rect& freeArea) {
    Placement placement;
    const Vector2 centre = freeArea.center();
    placement.position = centre;
    placement.angleDegrees = POINTING_DOWN;
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y) ||
        !std::isfinite(screenPoint.z)) {
        return placement;
    }
    const bool ahead = screenPoint.z > 0.0F;
    if (ahead && screenPoint.x >= freeArea.xMin() && screenPoint.x <= freeArea.xMax() &&
        screenPoint.y >= freeArea.yMin() && screenPoint.y <= freeArea.yMax()) {
        placement.position = {screenPoint.x, screenPoint.y};
        placement.inside = true;
        return placement;
    }
    Vector2 direction{screenPoint.x - centre.x, screenPoint.y - centre.y};
    if (!ahead) {
        direction = {-direction.x, -direction.y};
    }
    if (std::abs(direction.x) < 1e-3F && std::abs(direction.y) < 1e-3F) {
        // Straight behind: the way back is towards the bottom of the screen.
        direction = {0.0F, 1.0F};
    }
    // The ray from the centre leaves the free area where it first meets a side.
    float reach = std::numeric_limits<float>::infinity();
    if (direction.x != 0.0F) {
        reach = std::min(reach, freeArea.width * 0.5F / std::abs(direction.x));
    }
    if (direction.y != 0.0F) {
        reach = std::min(reach, freeArea.height * 0.5F / std::abs(direction.y));
    }
    placement.position = {centre.x + direction.x * reach, centre.y + direction.y * reach};
    // The screen's y grows downwards; angles are measured with y up.
    placement.angleDegrees = std::atan2(0.0F - direction.y, direction.x) * Mathf::Rad2Deg;
    return placement;
}

ParkTargetPointer& ParkTargetPointer::Build(velmora::Transform& drivingView) {
    GameObject* arrow = ui::ViewLibrary::Instantiate(POINTER_VIEW, &drivingView);
    GameObject& holder = GameObject::Create("ParkTargetPointer", &drivingView);
    auto& component = holder.AddComponent<ParkTargetPointer>();
    if (arrow != nullptr) {
        // Shown by LateUpdate once a bay is out of sight.
        arrow->SetActive(false);
        component.pointer = arrow->GetComponent<ui::RectTransform>();
    }
    return component;
}

void ParkTargetPointer::LateUpdate() {
    ui::RectTransform* shown = pointer.get();
    if (shown == nullptr) {
        return;
    }
    const ParkingManager* manager = parking.get();
    const ParkTarget* target = manager != nullptr ? manager->currentParkTarget.get() : nullptr;
    GameObject* model = target != nullptr ? target->arrow.get() : nullptr;
    const velmora::Camera* camera = velmora::Camera::main();
    const ui::Canvas* canvas = shown->rootCanvas();
    if (model == nullptr || !model->activeInHierarchy() || camera == nullptr || canvas == nullptr ||
        manager->levelFinished) {
        if (shown->gameObject().activeSelf()) {
            shown->gameObject().SetActive(false);
        }
        return;
    }
    const float scale = canvas->scaleFactor();
    const Vector2 screen = ui::Canvas::ScreenSize();
    const ui::Rect freeArea{insets.left * scale, insets.top * scale,
                            screen.x - (insets.left + insets.right) * scale,
                            screen.y - (insets.top + insets.bottom) * scale};
    const Placement placement =
        Place(camera->WorldToScreenPoint(model->transform().position()), freeArea);
    ShowModel(*model, placement.inside);
    if (shown->gameObject().activeSelf() == placement.inside) {
        shown->gameObject().SetActive(!placement.inside);
    }
    if (!placement.inside) {
        // Its description anchors it at the view's bottom left, where canvas positions start.
        shown->SetAnchoredPosition(canvas->ScreenToCanvas(placement.position));
        shown->transform().SetLocalEulerAngles({0.0F, 0.0F, placement.angleDegrees});
    }
}
