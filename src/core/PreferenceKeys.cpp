// Composite key building and flag access through the current preference store.
#include "core/PreferenceKeys.h"

#include "core/StaticVariables.h"
#include "platform/store/PreferenceStore.h"

namespace {

std::string Concat(std::string_view prefix, std::int32_t number, std::string_view suffix = {}) {
    std::string key;
    // 12 leaves room for the longest 32-bit number, "-2147483648" with 11 characters, so the
    // appends need no second allocation.
    key.reserve(prefix.size() + 12 + suffix.size());
    key.append(prefix);
    key.append(std::to_string(number));
    key.append(suffix);
    return key;
}

}  // namespace

// The default goes through the same rule as a stored value: only a default of 1 makes an absent
// key read as set.
bool PreferenceFlags::Get(std::string_view key, std::int32_t defaultValue) {
    return IsSet(velmora::PreferenceStore::Current().GetInt(key, defaultValue));
}

// Clearing writes 0 rather than removing the key, so a later read with a default of 1 still gives
// false.
void PreferenceFlags::Set(std::string_view key, bool set) {
    velmora::PreferenceStore::Current().SetInt(key, FromBool(set));
}

// The default decides the first toggle: an absent key becomes 1 with default 0, but 0 with default
// 1. A stored 5 counts as not set and becomes 1.
bool PreferenceFlags::Toggle(std::string_view key, std::int32_t defaultValue) {
    auto& store = velmora::PreferenceStore::Current();
    const std::int32_t next = Toggled(store.GetInt(key, defaultValue));
    store.SetInt(key, next);
    return IsSet(next);
}

std::string CompositeKeys::Make(std::string_view prefix, std::int32_t number) {
    return Concat(prefix, number);
}

std::string CompositeKeys::Purchased(std::int32_t vehicleId) {
    return Concat(StaticVariables::PURCHASED_CAR, vehicleId);
}

std::string CompositeKeys::LevelUnlocked(std::int32_t mode, std::int32_t level) {
    return Concat(Concat(PreferenceKeys::LEVEL_TYPE_PREFIX, mode, PreferenceKeys::LEVEL_INFIX),
                  level);
}

std::string CompositeKeys::VehicleColor(std::int32_t vehicleId) {
    return Concat(StaticVariables::VEHICLE_COLOR, vehicleId);
}

std::string CompositeKeys::VehicleColorChannel(std::int32_t vehicleId, char channel) {
    // The view covers one character of the parameter, which lives until Concat has copied it.
    // Vehicle 19 with 'r' ends in "VEHICLE19r".
    return Concat(StaticVariables::VEHICLE_COLOR, vehicleId, std::string_view(&channel, 1));
}

std::string CompositeKeys::VehicleMaterialType(std::int32_t vehicleId) {
    return Concat(StaticVariables::VEHICLE_MATERIAL_TYPE, vehicleId);
}

std::string CompositeKeys::Prize(std::int32_t day) {
    return Concat(PreferenceKeys::PRIZE_PREFIX, day);
}

std::string CompositeKeys::ShareOrFollowOption(std::int32_t option) {
    return Concat(PreferenceKeys::SHARE_OR_FOLLOW_OPTION_PREFIX, option);
}

std::string CompositeKeys::GarageCustomizationUnlocked(std::int32_t theme) {
    return Concat(PreferenceKeys::GARAGE_CUSTOMIZATION_UNLOCKED_PREFIX, theme);
}
