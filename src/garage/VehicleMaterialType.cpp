// The finish list's access point and its lookup by id.
#include "garage/VehicleMaterialType.h"

#include "garage/VehicleContentLoader.h"
#include "platform/runtime/Resources.h"

// Takes the finish list from the registered resources and loads it from the content when it isn't
// there; GetMaterial then searches that list by id.
std::shared_ptr<const VehicleMaterialType> VehicleMaterialType::Instance() {
    if (velmora::Resources::Has(RESOURCE_PATH)) {
        return velmora::Resources::Load<VehicleMaterialType>(RESOURCE_PATH);
    }
    return VehicleContentLoader::LoadMaterialsTypes();
}

const VehicleMaterialType::MaterialsTypes* VehicleMaterialType::GetMaterial(
    std::int32_t materialID) const {
    // With duplicate ids the first wins. The pointer is valid while the list lives.
    for (const MaterialsTypes& finish : materialsTypes) {
        if (finish.id == materialID) {
            return &finish;
        }
    }
    return nullptr;
}
