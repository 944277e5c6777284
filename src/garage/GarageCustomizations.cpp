// The garage themes: the markers and the unlock button, the scenery swap, the remembered choice
// and the unlock by a rewarded ad.
#include "garage/GarageCustomizations.h"

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"

using velmora::GameObject;
using velmora::PreferenceStore;

namespace {

constexpr std::int32_t UNLOCKED = 1;

}  // namespace

bool GarageCustomizations::IsThemeUnlocked(std::int32_t i) const {
    return PreferenceStore::Current().GetInt(GARAGE_CU + std::to_string(i), 0) == UNLOCKED;
}

std::int32_t GarageCustomizations::ChosenTheme() {
    return PreferenceStore::Current().GetInt(GARAGE_THEME,
                                             PreferenceDefaults::CUSTOM_GARAGE_THEME_SELECTED_NUM);
}

void GarageCustomizations::Start() {
    ListenToAds();
    PreferenceStore::Current().SetInt(GARAGE_CU + "0", UNLOCKED);
    const std::int32_t chosen = ChosenTheme();
    const auto count = static_cast<std::int32_t>(GarageSceneCustomizations.size());
    if (chosen < 0 || chosen >= count) {
        velmora::Log::Warning("GarageCustomizations | Start | no theme " + std::to_string(chosen) +
                              ", theme 0 shown");
        SetCustomization(0);
        return;
    }
    SetCustomization(chosen);
}

void GarageCustomizations::OnEnable() {
    ListenToAds();
}

// Also from Start: the scene hands the ads in after the component was made (and enabled).
void GarageCustomizations::ListenToAds() {
    if (!listening_ && ads.completed != nullptr && ads.skipped != nullptr) {
        completedSubscription_ = ads.completed->Subscribe([this] { RewardedAdCompleted(); });
        skippedSubscription_ = ads.skipped->Subscribe([this] { RewardedAdSkipped(); });
        listening_ = true;
    }
}

void GarageCustomizations::OnDisable() {
    completedSubscription_.Reset();
    skippedSubscription_.Reset();
    listening_ = false;
    RemoveBusyView();
}

void GarageCustomizations::ShowMarkers(std::int32_t previewed) {
    for (std::size_t k = 0; k < CheckMarks.size(); ++k) {
        GameObject* marker = CheckMarks[k].get();
        if (marker == nullptr) {
            continue;
        }
        const auto theme = static_cast<std::int32_t>(k);
        const bool unlocked = IsThemeUnlocked(theme);
        marker->SetActive(!unlocked || theme == previewed);
        velmora::Transform* icon = marker->transform().Find("Icon");
        if (auto* image =
                icon != nullptr ? icon->gameObject().GetComponent<velmora::ui::Image>() : nullptr) {
            image->SetSprite(unlocked ? checkIcon : lockIcon);
        }
    }
}

void GarageCustomizations::SetCustomization(std::int32_t i) {
    if (i < 0 || i >= static_cast<std::int32_t>(GarageSceneCustomizations.size())) {
        velmora::Log::Warning("GarageCustomizations | SetCustomization | no theme " +
                              std::to_string(i));
        return;
    }
    selected = i;
    active = i;
    ShowMarkers(i);

    // The old scenery is put away at once, so no frame shows two themes before it is destroyed.
    if (velmora::Transform* parent = customizationsParent.get()) {
        for (int c = parent->childCount(); c > 0; --c) {
            GameObject& child = parent->GetChild(c - 1)->gameObject();
            child.SetActive(false);
            velmora::Object::Destroy(child);
        }
    }
    if (GameObject* old = activeTheme.get()) {
        old->SetActive(false);
        velmora::Object::Destroy(*old);
    }
    activeTheme = {};
    GameObject* theme = velmora::Object::Instantiate(
        GarageSceneCustomizations[static_cast<std::size_t>(i)], customizationsParent.get());
    if (theme != nullptr) {
        theme->transform().SetRotation(velmora::Quaternion::Identity);
        theme->transform().SetLocalPosition(THEME_LOCAL_POSITION);
        activeTheme = *theme;
    }

    const bool unlocked = IsThemeUnlocked(i);
    if (unlocked) {
        PreferenceStore::Current().SetInt(GARAGE_THEME, i);
    }
    if (UnlockButton) {
        UnlockButton->SetActive(!unlocked);
    }
}

void GarageCustomizations::UnlockTheme() {
    if (IsWaitingForAd() || !isActiveAndEnabled()) {
        return;
    }
    if (!busyViewTemplate.empty()) {
        if (GameObject* busy =
                velmora::Object::Instantiate(busyViewTemplate, busyViewParent.get())) {
            busyView_ = *busy;
            if (auto* spinner = busy->GetComponentInChildren<LoadingViewAnimatino>()) {
                spinner->StartAnimation();
            }
        }
    }
    if (ads.isReady && !ads.isReady() && ads.load) {
        ads.load();
    }
    StartRoutine(WaitForAdThenShow());
}

velmora::Routine GarageCustomizations::WaitForAdThenShow() {
    co_await velmora::WaitForSeconds{AD_WAIT_PAUSE_SECONDS};
    const auto ready = [this] { return ads.isReady && ads.isReady(); };
    double counter = 0.0;
    while (!ready() && counter < AD_POLL_LIMIT) {
        co_await velmora::WaitForSeconds{AD_POLL_SECONDS};
        counter += AD_POLL_SECONDS;
    }
    RemoveBusyView();
    if (!ready()) {
        velmora::Log::Info("[GarageCustomizations] No rewarded ad became ready");
        co_return;
    }
    rewardRequested = true;
    if (ads.show) {
        ads.show();
    }
}

void GarageCustomizations::RemoveBusyView() {
    if (GameObject* busy = busyView_.get()) {
        velmora::Object::Destroy(*busy);
    }
    busyView_ = {};
}

void GarageCustomizations::RewardedAdCompleted() {
    if (!rewardRequested) {
        return;
    }
    rewardRequested = false;
    PreferenceStore::Current().SetInt(GARAGE_CU + std::to_string(selected), UNLOCKED);
    SetCustomization(selected);
}

void GarageCustomizations::RewardedAdSkipped() {
    rewardRequested = false;
}
