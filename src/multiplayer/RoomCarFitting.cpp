#include "multiplayer/RoomCarFitting.h"

#include "multiplayer/CarLookController.h"
#include "multiplayer/PlayerInformationOnVehicle.h"
#include "platform/runtime/GameObject.h"
#include "platform/vehicle/VehicleNetworkSync.h"

using namespace velmora;

namespace {

GameObject* Child(GameObject& car, const char* name) {
    Transform* found = car.transform().Find(name);
    return found != nullptr ? &found->gameObject() : nullptr;
}

PlayerInformationOnVehicle& Label(GameObject& car) {
    GameObject& label = GameObject::Create("Player Label", &car.transform());
    label.transform().SetLocalPosition({0.0F, RoomCarFitting::LABEL_HEIGHT, 0.0F});
    GameObject& pivot = GameObject::Create("Pivot", &label.transform());
    GameObject& canvas = GameObject::Create("Canvas", &pivot.transform());
    canvas.SetActive(false);
    auto& information = label.AddComponent<PlayerInformationOnVehicle>();
    information.pivot = &pivot.transform();
    information.canvas = &canvas;
    return information;
}

}  // namespace

CarLookController& RoomCarFitting::Fit(GameObject& car) {
    if (auto* fitted = car.GetComponent<CarLookController>()) {
        return *fitted;
    }
    if (car.GetComponent<VehicleNetworkSync>() == nullptr) {
        car.AddComponent<VehicleNetworkSync>();
    }
    PlayerInformationOnVehicle& label = Label(car);
    auto& look = car.AddComponent<CarLookController>();
    look.playerInformationOnVehicle = &label;
    look.exterior = Child(car, "Exterior");
    look.interior = Child(car, "Interior");
    return look;
}
