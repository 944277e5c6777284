// Test support for the garage: a vehicle scene (a headless runtime stepped one fixed step per tick)
// with the shipped catalogue loaded and every car template registered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>  // std::shared_ptr
#include <string>

#include "garage/AllVehicles.h"
#include "garage/CarTemplates.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora::testing {

class CatalogueScene : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        previousContent = Application::contentPath();
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        catalogue = AllVehicles::Instance();
        ASSERT_NE(catalogue, nullptr);
        CarTemplates::RegisterAll();
    }
    void TearDown() override { Application::SetContentPath(previousContent); }

    // A car of the catalogue spawned from its template at `position`; nullptr without a template.
    static VehicleController* Spawn(const AllVehicles::AllVehiclesDatas& record,
                                    const Vector3& position,
                                    const Quaternion& rotation = Quaternion::Identity) {
        GameObject* car = GameObject::Instantiate("Vehicles/" + record.vehicleDirName);
        if (car == nullptr) {
            return nullptr;
        }
        car->transform().SetPositionAndRotation(position, rotation);
        return car->GetComponent<VehicleController>();
    }

    std::filesystem::path previousContent;
    MemoryPreferenceStore store;
    ScopedPreferenceStore current{store};
    std::shared_ptr<const AllVehicles> catalogue;
};

}  // namespace velmora::testing
