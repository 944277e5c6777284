// Test support for the parking level: a headless runtime stepped one physics step per frame (from
// VehicleScene), a fresh in-memory store and a recording analytics service, and a level manager
// wired to real texts and images as the scene wires them.
#pragma once

#include <cstdint>
#include <string>

#include "career/GameSceneManager.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/FakeAnalyticsSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora::testing {

class ParkingTestScene : public VehicleScene {
public:
    static constexpr float FRAME = VehicleScene::Step;

    void Select(std::int32_t type, std::int32_t level) {
        store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, type);
        store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, level);
    }

    // The manager with its clock, counter and their backgrounds; it starts on the next frame.
    GameSceneManager& MakeManager() {
        ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Driving View");
        GameSceneManager& made =
            GameObject::Create("GameSceneManager").AddComponent<GameSceneManager>();
        made.MainUIGO = canvas.gameObject();
        made.timeText = ui::UiFactory::CreateText("Time", canvas.transform(), "00:00", 40);
        made.crashesText = ui::UiFactory::CreateText("Crashes", canvas.transform(), "0/3", 40);
        made.timeBackgroundImage =
            ui::UiFactory::CreateImage("Time Background", canvas.transform(), Color::Clear);
        made.crashBackgroundImage =
            ui::UiFactory::CreateImage("Crash Background", canvas.transform(), Color::Clear);
        return made;
    }

    // A contact of the player's car with an object on `layer`.
    static Collision ContactOnLayer(int layer) {
        Collision collision;
        collision.layer = layer;
        return collision;
    }

    std::int32_t Cash() {
        return store.GetInt(PreferenceKeys::MAIN_CASH_COUNT, PreferenceDefaults::MAIN_CASH_COUNT);
    }

    int EventsNamed(const std::string& name) const {
        int count = 0;
        for (const auto& event : analytics.events) {
            count += event.name == name ? 1 : 0;
        }
        return count;
    }

    MemoryPreferenceStore store;
    ScopedPreferenceStore currentStore{store};
    FakeAnalyticsSdk analytics;
    ScopedService<AnalyticsSdk> analyticsScope{analytics};
};

}  // namespace velmora::testing
