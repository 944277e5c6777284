// ParkingGuideUi: the guide's build from its description (content/ui/DrivingGuide.json) and the
// bay line and first level's hint, refreshed from the parking manager.
#include "career/ParkingGuideUi.h"

#include <algorithm>  // std::min

#include "career/ParkingManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::Translate;
using velmora::GameObject;
namespace ui = velmora::ui;

namespace {

constexpr std::string_view SCREEN = "DrivingGuide";

}  // namespace

std::string ParkingGuideUi::BayLine(std::int32_t current, std::int32_t total) {
    std::string line = Translate(BAY_TERM);
    QUARVEN::UISystem::FillPlaceholder(line, "{current}", std::to_string(current));
    QUARVEN::UISystem::FillPlaceholder(line, "{total}", std::to_string(total));
    return velmora::ToUpper(line);
}

ParkingGuideUi& ParkingGuideUi::Build(velmora::Transform& drivingView, std::int32_t mode,
                                      std::int32_t level) {
    GameObject* described = ui::ViewLibrary::Instantiate(SCREEN, &drivingView);
    // Without its file the guide is an empty holder: the level plays on without its lines.
    GameObject& root =
        described != nullptr ? *described : GameObject::Create("ParkingGuideUi", &drivingView);
    auto& guide = root.AddComponent<ParkingGuideUi>();
    if (const auto description = ui::ViewLibrary::Load(SCREEN)) {
        ui::ViewBinding view(root, *description);
        view.Bind("Bay Line", guide.bayText);
        if (ShowsFirstLevelHint(mode, level)) {
            view.Bind("First Level Hint", guide.hintText);
        }
    }
    if (guide.hintText) {
        guide.hintText->gameObject().SetActive(true);
    }
    return guide;
}

void ParkingGuideUi::Update() {
    const ParkingManager* manager = parking.get();
    const auto total = manager != nullptr ? static_cast<std::int32_t>(manager->Targets.size()) : 0;
    // After the last bay the line stays on it, as the manager's count does.
    const std::int32_t current = total > 0 ? std::min(manager->currentTarget + 1, total) : 0;
    if (bayText && (current != shownCurrent_ || total != shownTotal_)) {
        shownCurrent_ = current;
        shownTotal_ = total;
        bayText->SetText(total > 0 ? BayLine(current, total) : "");
    }
    if (GameObject* hint = hintText ? &hintText->gameObject() : nullptr) {
        const bool shown =
            manager != nullptr && manager->currentTarget == 0 && !manager->levelFinished;
        if (hint->activeSelf() != shown) {
            hint->SetActive(shown);
        }
    }
}
