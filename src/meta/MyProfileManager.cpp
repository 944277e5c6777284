// The profile page: its build, the figures and their formats.
#include "meta/MyProfileManager.h"

#include <algorithm>  // std::max
#include <cmath>      // std::floor, std::round
#include <cstdint>    // std::int64_t
#include <cstdio>     // std::snprintf

#include "core/StaticVariables.h"
#include "meta/ProfileRecoverySection.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "services/AnalyticsManager.h"
#include "ui/ViewKit.h"

using velmora::ui::Text;

namespace {

void Show(const velmora::Ref<Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

std::string Line(std::string_view term, const std::string& value) {
    return QUARVEN::UISystem::Upper(term) + " " + value;
}

}  // namespace

MyProfileManager& MyProfileManager::Build(velmora::Transform& parent) {
    velmora::GameObject* root = velmora::ui::ViewLibrary::Instantiate(SCREEN, &parent);
    const auto description = velmora::ui::ViewLibrary::Load(SCREEN);
    if (root == nullptr || !description) {
        velmora::Log::Error("[MyProfileManager] The profile page has no description");
        return velmora::GameObject::Create("My Profile", &parent).AddComponent<MyProfileManager>();
    }
    // Bound before the component comes alive, so its first enabling fills the lines.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    auto& page = root->AddComponent<MyProfileManager>();
    velmora::ui::ViewBinding view(*root, *description);
    view.Bind("Player Nick Name", page.playerNickName)
        .Bind("Cars Unlocked Text", page.carsUnlockedText)
        .Bind("Levels Completed Text", page.levelsCompletedText)
        .Bind("Earned Coins Text", page.earnedCoinsText)
        .Bind("Total Drive Text", page.totalDriveText)
        .Bind("Total Time In Game Text", page.totalTimeInGameText);
    ProfileRecoverySection::Bind(view, page);
    root->SetActive(wasActive);
    return page;
}

std::string MyProfileManager::GetFixedTime(double totalSeconds) {
    const auto total = static_cast<std::int64_t>(std::floor(std::max(0.0, totalSeconds)));
    hours = static_cast<std::int32_t>(total / 3600);
    minutes = static_cast<std::int32_t>((total % 3600) / 60);
    seconds = static_cast<std::int32_t>(total % 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

std::string MyProfileManager::FormatDistance(float kilometres) {
    const double tenths = std::round(static_cast<double>(kilometres) * 10.0);
    const auto whole = static_cast<long long>(tenths / 10.0);
    const int decimal = static_cast<int>(static_cast<long long>(tenths) % 10);
    const std::string& language = velmora::LocalizationService::Instance().CurrentLanguage();
    // The languages that write a decimal comma.
    const bool comma = language == "German" || language == "Spanish" || language == "Russian";
    return std::to_string(whole) + (comma ? "," : ".") + std::to_string(decimal) + " KM";
}

void MyProfileManager::OnEnable() {
    timeText = QUARVEN::UISystem::Upper("Total time in game");
    isActive = true;
    SetupProfile();
}

void MyProfileManager::OnDisable() {
    isActive = false;
}

void MyProfileManager::SetupProfile() {
    Show(playerNickName,
         velmora::PreferenceStore::Current()
             .GetString(StaticVariables::USER_NICKNAME, std::string(DEFAULT_NICKNAME))
             .value_or(std::string(DEFAULT_NICKNAME)));
    const AnalyticsManager* totals = AnalyticsManager::Instance();
    if (totals == nullptr) {
        velmora::Log::Warning("[MyProfileManager] No analytics manager: the figures read 0");
    }
    Show(carsUnlockedText,
         Line("Cars unlocked", std::to_string(totals ? totals->GetOwnedVehiclesCount() : 0)));
    Show(levelsCompletedText,
         Line("Levels completed", std::to_string(totals ? totals->GetCompletedLevelsCount() : 0)));
    Show(earnedCoinsText,
         Line("Coins earned", std::to_string(totals ? totals->GetTotalEarnedCashCount() : 0)));
    Show(totalDriveText, Line("Total driven distance",
                              FormatDistance(totals ? totals->GetTotalDrivenDistance() : 0.0F)));
    ShowTime();
}

void MyProfileManager::FixedUpdate() {
    if (isActive) {
        ShowTime();
    }
}

void MyProfileManager::ShowTime() {
    const AnalyticsManager* totals = AnalyticsManager::Instance();
    Show(totalTimeInGameText,
         timeText + " " + GetFixedTime(totals ? totals->GetTotalTimeSpentInGame() : 0.0F));
}
