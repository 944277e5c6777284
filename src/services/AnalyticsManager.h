// AnalyticsManager: the game's analytics events (a career level's start and end, a car bought
// with in-game currency) and the player's lifetime totals (cash earned, distance driven, time
// played) that the profile shows and the saved game carries. Distance and time accrue in running
// counts that are added to the stored totals whenever the manager is disabled, which includes the
// end of the process.
//
// A persistent singleton: it survives scene changes and a second copy destroys itself.
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>
#include <vector>

#include "core/PreferenceKeys.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class VehicleController;
}  // namespace velmora

class AnalyticsManager final : public velmora::Component {
public:
    // The stored keys of the lifetime totals.
    const std::string_view TOTAL_CASH_EARNED = PreferenceKeys::ANALYTICS_TOTAL_CASH_EARNED;
    const std::string_view TOTAL_DRIVEN_DISTANCE = PreferenceKeys::ANALYTICS_TOTAL_DRIVEN_DISTANCE;
    const std::string_view TOTAL_TIME_SPENT_ON_GAME =
        PreferenceKeys::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME;

    // The currency code of a purchase paid in gold; any other code is cash.
    static constexpr std::int32_t PRICE_TYPE_PREMIUM = 2;
    // A tracked car that moves farther than this in one frame was placed, not driven (a respawn
    // or a teleport): the jump is not counted.
    static constexpr float MAX_DRIVEN_METRES_PER_FRAME = 50.0F;

    // Running counts of this process, not yet added to the stored totals.
    static inline float drivenDistanceInMeters = 0.0F;
    static inline float timeSpentOnGame = 0.0F;

    velmora::Ref<velmora::VehicleController> activePlayerVehicle;
    velmora::Vector3 activePlayerVehiclePreviousPosition;

    // The live manager, or nullptr.
    static AnalyticsManager* Instance() { return instance.get(); }

    // "level_start" / "level_end" with "level_name" = "Mode: <mode>, Level: <level>" and "level".
    static void LogEvent_LevelStart(std::int32_t mode, std::int32_t level);
    static void LogEvent_LevelEnd(std::int32_t mode, std::int32_t level);
    // "spend_virtual_currency" for a car bought with in-game currency (priceType 1 cash, 2 gold).
    static void LogEvent_SpendVirtualCurrency(std::int32_t cashAmount, std::int32_t vehicle_id,
                                              std::int32_t priceType);

    std::int32_t GetTotalEarnedCashCount() const;
    // Adds a positive count to the stored total; zero and negative counts are ignored.
    void IncreaseEarnedCashCount(std::int32_t count);
    // Kilometres: the stored metres plus the running metres, over 1000.
    float GetTotalDrivenDistance() const;
    // Stores the kilometres as metres and clears the running metres.
    void SetTotalDrivenDistanceInKM(float distance);
    // Seconds: stored plus running.
    float GetTotalTimeSpentInGame() const;
    // Stores the seconds and clears the running seconds.
    void SetTotalTimeSpentInGame(float time);
    // The career levels that are unlocked, over every mode.
    std::int32_t GetCompletedLevelsCount() const;
    // The catalogue's cars that the player owns.
    std::int32_t GetOwnedVehiclesCount() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void LogLevelEvent(std::string_view name, std::int32_t mode, std::int32_t level);
    void TrackPlayerVehicle();

    static inline velmora::Ref<AnalyticsManager> instance;

    velmora::Event<std::int32_t>::Subscription earnedSubscription_;
};
