// ParkingGuideUi: the bay line and the first level's hint, refreshed from the parking manager.
#include "career/ParkingGuideUi.h"

#include <algorithm>  // std::min

#include "career/ParkingManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/text/TextCase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::AddWrappedText;
using QUARVEN::UISystem::Place;
using QUARVEN::UISystem::Translate;
using velmora::GameObject;
namespace ui = velmora::ui;

std::string ParkingGuideUi::BayLine(std::int32_t current, std::int32_t total) {
    std::string line = Translate(BAY_TERM);
    QUARVEN::UISystem::FillPlaceholder(line, "{current}", std::to_string(current));
    QUARVEN::UISystem::FillPlaceholder(line, "{total}", std::to_string(total));
    return velmora::ToUpper(line);
}

ParkingGuideUi& ParkingGuideUi::Build(velmora::Transform& drivingView, std::int32_t mode,
                                      std::int32_t level) {
    const ui::UiTheme::Palette& palette = ui::UiTheme::palette();
    const ui::UiTheme::TypeScale& type = ui::UiTheme::type();
    GameObject& holder = GameObject::Create("ParkingGuideUi", &drivingView);
    auto& guide = holder.AddComponent<ParkingGuideUi>();

    ui::Text& bay =
        AddWrappedText("Bay Line", drivingView, "", type.title, ui::TextAnchor::MiddleLeft, true);
    Place(bay.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {40.0F, -224.0F}, {640.0F, 60.0F});
    guide.bayText = bay;
    if (ShowsFirstLevelHint(mode, level)) {
        ui::Text& hint =
            AddWrappedText("First Level Hint", drivingView, Translate(FIRST_LEVEL_HINT_TERM),
                           type.body, ui::TextAnchor::MiddleLeft);
        hint.SetColor(palette.warning);
        Place(hint.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {40.0F, -290.0F}, {640.0F, 52.0F});
        guide.hintText = hint;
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
