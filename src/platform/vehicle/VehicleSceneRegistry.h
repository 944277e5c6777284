// VehicleSceneRegistry: the scene's record of the player's vehicle and the camera that follows
// it. One per scene; Instance() is the live one (none when no scene made it), GetOrCreate()
// makes it on an object of its own name when missing. The references read empty once the
// vehicle or camera is destroyed.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class VehicleCamera;
class VehicleController;

class VehicleSceneRegistry final : public Component {
public:
    static VehicleSceneRegistry* Instance();
    static VehicleSceneRegistry& GetOrCreate();

    VehicleController* activePlayerVehicle() const;
    VehicleCamera* activePlayerCamera() const;
    void RegisterPlayerVehicle(VehicleController* vehicle);
    void RegisterPlayerCamera(VehicleCamera* camera);

    // Whether `vehicle` is the player vehicle of the live registry.
    static bool IsPlayerVehicle(const VehicleController& vehicle);

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<VehicleController> playerVehicle_;
    Ref<VehicleCamera> playerCamera_;
};

}  // namespace velmora
