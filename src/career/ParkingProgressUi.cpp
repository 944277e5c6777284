// ParkingProgressUi: the park timer's build from its description (content/ui/DrivingParkTimer.json)
// and its per-frame reading of the active bay.
#include "career/ParkingProgressUi.h"

#include <algorithm>  // std::clamp
#include <string_view>

#include "career/ParkTarget.h"
#include "career/ParkingManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"

using velmora::GameObject;
using velmora::Transform;
namespace ui = velmora::ui;

namespace {

constexpr std::string_view SCREEN = "DrivingParkTimer";

}  // namespace

ParkingProgressUi& ParkingProgressUi::Build(Transform& drivingView) {
    GameObject* described = ui::ViewLibrary::Instantiate(SCREEN, &drivingView);
    // Without its file the timer is an empty holder: parking still counts, unseen.
    GameObject& root =
        described != nullptr ? *described : GameObject::Create("ParkingProgressUi", &drivingView);
    auto& progress = root.AddComponent<ParkingProgressUi>();
    if (const auto description = ui::ViewLibrary::Load(SCREEN)) {
        ui::ViewBinding view(root, *description);
        view.Bind("Park Timer", progress.panel).Bind("Ring/Fill", progress.fill);
    }
    return progress;
}

void ParkingProgressUi::Update() {
    const ParkingManager* manager = parking.get();
    const ParkTarget* target = manager != nullptr ? manager->currentParkTarget.get() : nullptr;
    const bool timing = target != nullptr && target->isGreen && !target->SuccessfullyParked;
    if (GameObject* shown = panel.get(); shown != nullptr && shown->activeSelf() != timing) {
        shown->SetActive(timing);
    }
    if (timing && fill) {
        fill->SetFillAmount(
            std::clamp(target->timeInsideTrigger / ParkTarget::PARK_SECONDS, 0.0F, 1.0F));
    }
}
