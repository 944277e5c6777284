// ParkingProgressUi: the park timer's panel and its per-frame reading of the active bay.
#include "career/ParkingProgressUi.h"

#include <algorithm>  // std::clamp
#include <string>

#include "career/ParkTarget.h"
#include "career/ParkingManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::AddText;
using QUARVEN::UISystem::Place;
using QUARVEN::UISystem::Upper;
using velmora::GameObject;
using velmora::Transform;
namespace ui = velmora::ui;

namespace {

constexpr float RING_SIZE = 72.0F;

}  // namespace

ParkingProgressUi& ParkingProgressUi::Build(Transform& drivingView) {
    const ui::UiTheme::Palette& palette = ui::UiTheme::palette();
    ui::Image& pill =
        ui::UiFactory::CreatePanel("Park Timer", drivingView, {0.0F, 0.0F, 0.0F, 150.0F / 255.0F});
    pill.raycastTarget = false;
    // At the top centre under the rear-view mirror's place, clear of the side mirrors and the
    // status pills.
    Place(pill.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -336.0F}, {436.0F, 96.0F});

    ui::RectTransform& ring = ui::UiFactory::CreateRect("Ring", pill.transform());
    Place(ring, {0.0F, 0.5F}, {0.5F, 0.5F}, {12.0F + RING_SIZE / 2.0F, 0.0F},
          {RING_SIZE, RING_SIZE});
    ui::Image& fill = ui::UiFactory::AddProgressRing(ring, {.diameter = RING_SIZE,
                                                            .thickness = 10.0F,
                                                            .track = {1.0F, 1.0F, 1.0F, 0.25F},
                                                            .fill = palette.success,
                                                            .hole = {0.05F, 0.07F, 0.12F, 1.0F}});
    fill.SetFillAmount(0.0F);

    ui::Text& caption =
        AddText("Caption", pill.transform(), Upper("Parking Progress"), ui::UiTheme::type().heading,
                palette.text, ui::TextAnchor::MiddleLeft, true);
    Place(caption.rectTransform(), {0.0F, 0.5F}, {0.0F, 0.5F}, {RING_SIZE + 32.0F, 0.0F},
          {320.0F, 80.0F});

    GameObject& holder = GameObject::Create("ParkingProgressUi", &drivingView);
    auto& progress = holder.AddComponent<ParkingProgressUi>();
    progress.panel = pill.gameObject();
    progress.fill = fill;
    pill.gameObject().SetActive(false);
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
