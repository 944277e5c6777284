// The analytics manager: the singleton rule, the running counts and their flush, the totals'
// accessors, and the three events built with the analytics service's standard parameter names.
#include "services/AnalyticsManager.h"

#include <exception>  // std::exception
#include <string>
#include <utility>  // std::move

#include "garage/AllVehicles.h"
#include "garage/Currency.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

using velmora::AnalyticsParameter;
using velmora::Log;
using velmora::PreferenceStore;

namespace {

// The career as it ships: four modes of 24 levels. The career's own record sits in a module above
// this one, so the count reads the same stored unlock flags the career writes.
std::vector<std::int32_t> ShippedLevelsCount() {
    // Gives 96 levels in all, used only when the career has installed no count of its own.
    return {24, 24, 24, 24};
}

// The stored unlock flag "LEVEL_TYPE_<type>_LEVEL_<level>", set only when it holds exactly 1.
bool StoredLevelUnlocked(std::int32_t type, std::int32_t level) {
    // Both numbers count from zero in GetCompletedLevelsCount, so the shipped career runs from
    // "LEVEL_TYPE_0_LEVEL_0" to "LEVEL_TYPE_3_LEVEL_23".
    const std::string key = std::string(PreferenceKeys::LEVEL_TYPE_PREFIX) + std::to_string(type) +
                            std::string(PreferenceKeys::LEVEL_INFIX) + std::to_string(level);
    return PreferenceFlags::IsSet(
        PreferenceStore::Current().GetInt(key, PreferenceDefaults::FLAG_NOT_SET));
}

// Analytics never reaches the game: whatever the service throws is logged and dropped.
void Send(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    try {
        // Only the parameters are moved; the name stays usable for the messages below.
        velmora::AnalyticsSdk::Current().LogEvent(name, std::move(parameters));
    } catch (const std::exception& error) {
        Log::Error("[AnalyticsManager] " + std::string(name) + " was not logged: " + error.what());
    } catch (...) {
        Log::Error("[AnalyticsManager] " + std::string(name) + " was not logged");
    }
}

}  // namespace

// --- Lifecycle ---

void AnalyticsManager::Awake() {
    // The first manager keeps the slot. The other lifecycle methods compare themselves with it,
    // because a rejected copy may still receive their calls.
    if (instance) {
        velmora::GameObject::Destroy(gameObject());
        return;
    }
    instance = velmora::Ref<AnalyticsManager>(this);
}

void AnalyticsManager::Start() {
    // Only the live manager is kept across scenes; a copy must not make its own root persistent.
    if (instance.get() == this) {
        velmora::GameObject::DontDestroyOnLoad(transform().root().gameObject());
    }
}

// A copy on its way out neither listens nor counts: the live manager does both.
void AnalyticsManager::OnEnable() {
    if (instance.get() != this) {
        return;
    }
    // Earned cash is stored on each event, unlike distance and time, which wait for OnDisable. The
    // subscription ends there and is made again on the next enable.
    earnedSubscription_ = QUARVEN::Economy::CashCurrency::OnEarned.Subscribe(
        [this](std::int32_t amount) { IncreaseEarnedCashCount(amount); });
}

void AnalyticsManager::Update() {
    // The running counts are static, so a second manager updating would count the same frame
    // twice.
    if (instance.get() != this) {
        return;
    }
    TrackPlayerVehicle();
    timeSpentOnGame += velmora::Time::deltaTime();
}

void AnalyticsManager::TrackPlayerVehicle() {
    // The registry is asked only while no car is held. With no registry or no active car, the
    // frame adds no distance, but its time still counts.
    if (!activePlayerVehicle) {
        const velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
        if (registry == nullptr || registry->activePlayerVehicle() == nullptr) {
            return;
        }
        activePlayerVehicle = registry->activePlayerVehicle();
        // Measured from where tracking begins: the first frame adds no jump from the origin.
        activePlayerVehiclePreviousPosition = activePlayerVehicle->transform().position();
    }
    const velmora::Vector3 position = activePlayerVehicle->transform().position();
    // The straight line between two frames: a car at 30 metres per second with frames of 0.02
    // seconds adds 0.6 metres each time.
    const float moved = velmora::Vector3::Distance(position, activePlayerVehiclePreviousPosition);
    // Exactly 50 metres still counts, while a jump of 200 is left out.
    if (moved <= MAX_DRIVEN_METRES_PER_FRAME) {
        drivenDistanceInMeters += moved;
    }
    // Moved on even when the jump was dropped. Otherwise the next frame would measure from the old
    // place, exceed the limit again and stop the count.
    activePlayerVehiclePreviousPosition = position;
}

void AnalyticsManager::OnDisable() {
    if (instance.get() != this) {
        return;
    }
    // With 1200 metres stored and 300 running, 1500 is written and the running count returns to
    // zero. GetTotalDrivenDistance gives 1.5 before and after, and a second disable adds nothing
    // twice.
    PreferenceStore& store = PreferenceStore::Current();
    store.SetFloat(
        TOTAL_DRIVEN_DISTANCE,
        store.GetFloat(TOTAL_DRIVEN_DISTANCE, PreferenceDefaults::ANALYTICS_TOTAL_DRIVEN_DISTANCE) +
            drivenDistanceInMeters);
    store.SetFloat(TOTAL_TIME_SPENT_ON_GAME,
                   store.GetFloat(TOTAL_TIME_SPENT_ON_GAME,
                                  PreferenceDefaults::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME) +
                       timeSpentOnGame);
    drivenDistanceInMeters = 0.0F;
    timeSpentOnGame = 0.0F;
    earnedSubscription_.Reset();
}

void AnalyticsManager::OnDestroy() {
    // A rejected copy being destroyed leaves the live manager registered.
    if (instance.get() == this) {
        instance.Reset();
    }
}

// --- Totals ---

std::int32_t AnalyticsManager::GetTotalEarnedCashCount() const {
    return PreferenceStore::Current().GetInt(TOTAL_CASH_EARNED,
                                             PreferenceDefaults::ANALYTICS_TOTAL_CASH_EARNED);
}

void AnalyticsManager::IncreaseEarnedCashCount(std::int32_t count) {
    // Spending or an empty payout cannot lower the total, which is a lifetime sum and not a
    // balance.
    if (count <= 0) {
        return;
    }
    // Summed in 64 bits and wrapped, so a huge earning cannot overflow.
    PreferenceStore::Current().SetInt(
        TOTAL_CASH_EARNED,
        static_cast<std::int32_t>(std::int64_t{GetTotalEarnedCashCount()} + count));
}

float AnalyticsManager::GetTotalDrivenDistance() const {
    const float stored = PreferenceStore::Current().GetFloat(
        TOTAL_DRIVEN_DISTANCE, PreferenceDefaults::ANALYTICS_TOTAL_DRIVEN_DISTANCE);
    // Includes the metres not yet flushed, so the profile need not wait for OnDisable.
    return (stored + drivenDistanceInMeters) / 1000.0F;
}

void AnalyticsManager::SetTotalDrivenDistanceInKM(float distance) {
    // The reverse of the getter: 2.5 kilometres are stored as 2500 metres.
    PreferenceStore::Current().SetFloat(TOTAL_DRIVEN_DISTANCE, distance * 1000.0F);
    // The new total replaces everything counted so far; metres left running would be added on top
    // by the getter and by the next flush.
    drivenDistanceInMeters = 0.0F;
}

float AnalyticsManager::GetTotalTimeSpentInGame() const {
    const float stored = PreferenceStore::Current().GetFloat(
        TOTAL_TIME_SPENT_ON_GAME, PreferenceDefaults::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME);
    return stored + timeSpentOnGame;
}

void AnalyticsManager::SetTotalTimeSpentInGame(float time) {
    PreferenceStore::Current().SetFloat(TOTAL_TIME_SPENT_ON_GAME, time);
    // Cleared for the same reason as the running metres, so the getter returns exactly the time
    // just set.
    timeSpentOnGame = 0.0F;
}

std::int32_t AnalyticsManager::GetCompletedLevelsCount() const {
    const std::vector<std::int32_t> levelsCount = ShippedLevelsCount();
    std::int32_t completed = 0;
    for (std::size_t type = 0; type < levelsCount.size(); ++type) {
        for (std::int32_t level = 0; level < levelsCount[type]; ++level) {
            if (StoredLevelUnlocked(static_cast<std::int32_t>(type), level)) {
                ++completed;
            }
        }
    }
    return completed;
}

std::int32_t AnalyticsManager::GetOwnedVehiclesCount() const {
    const auto catalogue = AllVehicles::Instance();
    // Without a catalogue the answer is zero, the same as for a player who owns no car.
    if (!catalogue) {
        return 0;
    }
    std::int32_t owned = 0;
    for (const AllVehicles::AllVehiclesDatas& vehicle : catalogue->Data) {
        if (vehicle.IsVehicleOwned()) {
            ++owned;
        }
    }
    return owned;
}

// --- Events ---

void AnalyticsManager::LogLevelEvent(std::string_view name, std::int32_t mode, std::int32_t level) {
    // The level is sent as text in both parameters, unlike the numeric value of a purchase. No
    // instance is used, so events can be logged while no manager is alive.
    Send(name,
         {{"level_name", "Mode: " + std::to_string(mode) + ", Level: " + std::to_string(level)},
          {"level", std::to_string(level)}});
}

void AnalyticsManager::LogEvent_LevelStart(std::int32_t mode, std::int32_t level) {
    LogLevelEvent("level_start", mode, level);
}

void AnalyticsManager::LogEvent_LevelEnd(std::int32_t mode, std::int32_t level) {
    LogLevelEvent("level_end", mode, level);
}

void AnalyticsManager::LogEvent_SpendVirtualCurrency(std::int32_t cashAmount,
                                                     std::int32_t vehicle_id,
                                                     std::int32_t priceType) {
    // The amount goes out as a 64-bit integer, so it stays a number for the service. The currency
    // is sent by name, and an unknown code such as 0 is reported as main cash.
    Send("spend_virtual_currency",
         {{"item_name", "Vehicle " + std::to_string(vehicle_id)},
          {"value", std::int64_t{cashAmount}},
          {"virtual_currency_name",
           std::string(priceType == PRICE_TYPE_PREMIUM ? "Virtual Premium Cash"
                                                       : "Virtual Main Cash")}});
}
