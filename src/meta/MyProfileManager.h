// MyProfileManager: the player's profile page (content/ui/Profile.json): the nickname and five
// lifetime figures from the analytics totals (cars owned, levels unlocked, cash earned, distance
// driven, time in the game), each line the translated, upper-cased label, a space and the value.
// The time keeps counting on the page while it is shown. Beside the figures, the recovery code
// section moves the progress between devices (ProfileRecoverySection). The settings menu hosts
// the page.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Transform;
namespace ui {
class Text;
}  // namespace ui
}  // namespace velmora

class MyProfileManager final : public velmora::Component {
public:
    static constexpr std::string_view SCREEN = "Profile";
    static constexpr std::string_view DEFAULT_NICKNAME = "Player";

    // Builds the page under `parent`; it fills itself whenever it is shown.
    static MyProfileManager& Build(velmora::Transform& parent);

    velmora::Ref<velmora::ui::Text> playerNickName;
    velmora::Ref<velmora::ui::Text> carsUnlockedText;
    velmora::Ref<velmora::ui::Text> levelsCompletedText;
    velmora::Ref<velmora::ui::Text> earnedCoinsText;
    velmora::Ref<velmora::ui::Text> totalDriveText;
    velmora::Ref<velmora::ui::Text> totalTimeInGameText;
    bool isActive = false;
    std::string timeText;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

    // Whole seconds as hours (two digits at least), minutes and seconds: 3725 gives 01:02:05.
    std::string GetFixedTime(double totalSeconds);
    // Kilometres with one decimal in the current language's way, and " KM".
    static std::string FormatDistance(float kilometres);
    void SetupProfile();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void ShowTime();
};
