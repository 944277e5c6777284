// GarageCustomizations: the garage's themes, each a scenery template placed around the car stand.
// Theme 0 is always unlocked; any other theme is unlocked, one at a time, by a rewarded ad watched
// while it is previewed. A locked theme can be previewed (its scenery and the unlock button
// shown) but only an unlocked one is remembered as the chosen theme, so the next visit shows the
// last unlocked choice. The ad manager lives above the garage, so the scene hands its calls in as
// RewardedAds; the outcome of an ad another screen asked for is ignored (rewardRequested is not
// set).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PreferenceKeys.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

namespace velmora::ui {
class Sprite;
}  // namespace velmora::ui

class GarageCustomizations final : public velmora::Component {
public:
    static constexpr std::string_view GARAGE_THEME =
        PreferenceKeys::CUSTOM_GARAGE_THEME_SELECTED_NUM;
    // Where every theme's root is placed under customizationsParent.
    static constexpr velmora::Vector3 THEME_LOCAL_POSITION{-12.16427F, 8.313241F, 8.783492F};
    // The wait for an ad: a pause, then polls of at least a frame each until the counter ends.
    static constexpr double AD_WAIT_PAUSE_SECONDS = 3.0;
    static constexpr double AD_POLL_SECONDS = 0.01;
    static constexpr double AD_POLL_LIMIT = 10.0;

    // The rewarded-ad gateway's calls and its two outcomes.
    struct RewardedAds {
        std::function<bool()> isReady;
        std::function<void()> load;
        std::function<void()> show;
        velmora::Event<>* completed = nullptr;
        velmora::Event<>* skipped = nullptr;
    };

    std::string GARAGE_CU{PreferenceKeys::GARAGE_CUSTOMIZATION_UNLOCKED_PREFIX};

    // Set in the scene.
    RewardedAds ads;
    // Template paths, one per theme, in theme order.
    std::vector<std::string> GarageSceneCustomizations;
    // One marker per theme, each with a child "Icon" holding an image.
    std::vector<velmora::Ref<velmora::GameObject>> CheckMarks;
    std::shared_ptr<const velmora::ui::Sprite> checkIcon;
    std::shared_ptr<const velmora::ui::Sprite> lockIcon;
    velmora::Ref<velmora::GameObject> UnlockButton;
    velmora::Ref<velmora::Transform> customizationsParent;
    // The busy view's template path (with a LoadingViewAnimatino in it) and where it is made.
    std::string busyViewTemplate;
    velmora::Ref<velmora::Transform> busyViewParent;

    // The theme previewed and applied (always the same).
    std::int32_t selected = 0;
    std::int32_t active = 0;
    velmora::Ref<velmora::GameObject> activeTheme;
    // Set between showing an ad for a theme and the ad's outcome.
    bool rewardRequested = false;

    // Previews theme i and chooses it when it is unlocked; an index without a theme is refused
    // with a warning.
    void SetCustomization(std::int32_t i);
    // Unlocks the previewed theme by a rewarded ad: the busy view while one is awaited.
    void UnlockTheme();

    bool IsThemeUnlocked(std::int32_t i) const;
    // The remembered (unlocked) choice.
    static std::int32_t ChosenTheme();
    bool IsWaitingForAd() const { return busyView_.get() != nullptr; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Routine WaitForAdThenShow();
    void RewardedAdCompleted();
    void RewardedAdSkipped();
    void RemoveBusyView();
    void ListenToAds();
    void ShowMarkers(std::int32_t previewed);

    velmora::Ref<velmora::GameObject> busyView_;
    velmora::Event<>::Subscription completedSubscription_;
    velmora::Event<>::Subscription skippedSubscription_;
    bool listening_ = false;
};
