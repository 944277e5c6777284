// ParkingLevelGame: the game's process state for benchmarks of a career level in the headless
// host; its user sets VELMORA_BUILT_CONTENT to the built content folder.
#pragma once

#include <cstdint>  // std::int32_t

#include "core/StaticVariables.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSynth.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameScenes.h"

namespace velmora::bench {

inline constexpr std::int32_t HARD_MODE = 2;
// Levels are counted from 0 in the store.
inline constexpr std::int32_t LEVEL_SIX = 5;

// The process state main() sets up for the parking scene (a store, the built content, the
// catalogues, the sound mixers, a seeded random state, the scene table), with a level chosen.
class ParkingLevelGame {
public:
    ParkingLevelGame(std::int32_t levelType, std::int32_t level) {
        Application::SetHeadless(true);
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        LocalizationService::Instance().Initialize(
            (Application::contentPath() / "localisation").string());
        Random::InitState(1);
        SoundSynth::RegisterAll();
        AudioMixer::RegisterStandardMixers();
        if (const auto cars = Resources::Load<AudioMixer>("Audio/Mixers/Cars")) {
            VehicleSettings::Instance().audioMixer = cars->master();
        }
        scenes::RegisterGameScenes();
        store_.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, levelType);
        store_.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, level);
    }

    HeadlessHost& host() { return host_; }

private:
    MemoryPreferenceStore store_;
    ScopedPreferenceStore currentStore_{store_};
    Runtime runtime_;
    AudioDevice audio_;
    HeadlessHost host_{runtime_};
};

inline VehicleController* PlayerCar() {
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

}  // namespace velmora::bench
