// Reads the vehicle catalogue and the finish list from the built content (vehicles/*.json) and
// registers each as a resource under its path the first time it is asked for, so it is kept for
// the run. Every fault is logged with the file and what was wrong; nothing here throws.
#pragma once

#include <filesystem>
#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>

#include "garage/AllVehicles.h"
#include "garage/VehicleMaterialType.h"

class VehicleContentLoader {
public:
    static constexpr const char* ALL_VEHICLES_FILE = "vehicles/all_vehicles.json";
    static constexpr const char* MATERIALS_TYPES_FILE = "vehicles/materials_types.json";

    // What a parse gives: the asset, or null with the reason.
    template <typename T>
    struct Result {
        std::shared_ptr<const T> asset;
        std::string error;
    };

    // A record that breaks a rule is left out with a warning naming it; a file without one usable
    // record, or that is not the expected JSON, is an error.
    static Result<AllVehicles> ParseAllVehicles(std::string_view json);
    // Pattern pictures are read relative to `patternFolder`; a missing picture, or a name that
    // leaves the folder, leaves the finish plain, with a warning.
    static Result<VehicleMaterialType> ParseMaterialsTypes(
        std::string_view json, const std::filesystem::path& patternFolder);

    // Reads the file under the content folder, registers the asset when a runtime is alive and
    // returns it; null (logged) when the file is missing, malformed or over 16 MiB. A file that
    // failed is not read or logged again while it stays as it was.
    static std::shared_ptr<const AllVehicles> LoadAllVehicles();
    static std::shared_ptr<const VehicleMaterialType> LoadMaterialsTypes();
};
