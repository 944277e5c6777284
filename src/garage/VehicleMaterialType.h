// The list of paint finishes: each one a named set of surface values (metallic, smoothness) and an
// optional pattern texture, in the order the garage cycles through them.
#pragma once

#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

class PatternTexture;

class VehicleMaterialType {
public:
    static constexpr const char* RESOURCE_PATH = "Vehicles/_Vehicles_Materials_Types";

    struct MaterialsTypes {
        // Localisation term of the finish's name.
        std::string title;
        std::int32_t id = 0;
        // Written to the paint's "_Metallic".
        float metallic = 0.0F;
        // Written to the paint's "_Glossiness".
        float smoothness = 0.0F;
        // Null for a plain finish.
        std::shared_ptr<const PatternTexture> detailAlbedoTexture;
    };

    std::vector<MaterialsTypes> materialsTypes;

    // The one finish list, loaded from RESOURCE_PATH on first access and kept while the resource
    // lives; null when the resource is missing, malformed or of another type.
    static std::shared_ptr<const VehicleMaterialType> Instance();

    // The first finish with this id, or null.
    const MaterialsTypes* GetMaterial(std::int32_t materialID) const;
};
