// The open world's dashboard buttons.
#include "openworld/DashboardButtonsController.h"

#include "openworld/MapManager.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

void DashboardButtonsController::Show(velmora::ui::Image* image,
                                      const std::shared_ptr<const velmora::ui::Sprite>& sprite) {
    if (image != nullptr && sprite) {
        image->SetSprite(sprite);
    }
}

void DashboardButtonsController::Start() {
    Show(engineButtonImage.get(), engineOffSprite);
    Show(headlightsButtonImage.get(), headlightsButtonOffSprite);
}

void DashboardButtonsController::FixedUpdate() {
    if (!playerVehicle) {
        if (velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance()) {
            playerVehicle = registry->activePlayerVehicle();
        }
    }
    if (!playerVehicle) {
        return;
    }
    isEngineRunning = playerVehicle->engineRunning;
    Show(engineButtonImage.get(), isEngineRunning ? engineOnSprite : engineOffSprite);
}

void DashboardButtonsController::EngineStartStopButtonClicked() {
    if (playerVehicle) {
        playerVehicle->SetEngine(!isEngineRunning);
    }
}

void DashboardButtonsController::HeadlihgtsButtonClicked() {
    velmora::VehicleController* car = playerVehicle.get();
    if (car == nullptr) {
        return;
    }
    const bool low = car->lowBeamHeadlightsOn;
    const bool high = car->highBeamHeadlightsOn;
    if (!low && !high) {
        car->lowBeamHeadlightsOn = true;
        Show(headlightsButtonImage.get(), headlightsButtonOnLowSprite);
    } else if (low && !high) {
        car->highBeamHeadlightsOn = true;
        Show(headlightsButtonImage.get(), headlightsButtonOnHighSprite);
    } else if (low && high) {
        car->lowBeamHeadlightsOn = false;
        car->highBeamHeadlightsOn = false;
        Show(headlightsButtonImage.get(), headlightsButtonOffSprite);
    }
}

void DashboardButtonsController::ChangeCameraButtonClicked() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    if (velmora::VehicleCamera* camera =
            registry != nullptr ? registry->activePlayerCamera() : nullptr) {
        camera->ChangeCamera();
    }
}

void DashboardButtonsController::RespawnCarButtonClicked() {
    if (MapManager* map = MapManager::Instance()) {
        map->ResetPlayerPositionToNearestRoadPoint();
    }
}
