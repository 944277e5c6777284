// The catalogue's access point, its lookups by id and the ownership flags.
#include "garage/AllVehicles.h"

#include <string>
#include <utility>  // std::exchange

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/VehicleContentLoader.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/store/PreferenceStore.h"

namespace {

// Holds the catalogue the lookups hand out records of, so their references stay valid.
std::shared_ptr<const AllVehicles>& Kept() {
    // Created on the first call and returned by reference, so Instance() can replace the catalogue
    // in place.
    static std::shared_ptr<const AllVehicles> kept;
    return kept;
}

const AllVehicles::AllVehiclesDatas& EmptyRecord() {
    // Static because the lookups return references: a local record would be gone before the caller
    // read it. Its fields keep their defaults, such as id 0 and an empty directory name.
    static const AllVehicles::AllVehiclesDatas empty;
    return empty;
}

}  // namespace

bool AllVehicles::AllVehiclesDatas::IsVehicleOwned() const {
    // A `Paid` car answers true here without its flag being read, so storing false for it changes
    // nothing.
    return priceType == VehiclePriceType::Paid ||
           PreferenceFlags::Get(CompositeKeys::Purchased(vehicleID));
}

void AllVehicles::AllVehiclesDatas::SetIsVehicleOwned(bool owned) const {
    PreferenceFlags::Set(CompositeKeys::Purchased(vehicleID), owned);
}

std::shared_ptr<const AllVehicles> AllVehicles::Instance() {
    std::shared_ptr<const AllVehicles>& kept = Kept();
    if (velmora::Resources::Has(RESOURCE_PATH)) {
        // Whatever the resources hold now: a replaced or retyped resource is seen at once.
        kept = velmora::Resources::Load<AllVehicles>(RESOURCE_PATH);
    } else {
        // Runs on each call for as long as the resource is absent; a null result is kept and
        // returned as it is.
        kept = VehicleContentLoader::LoadAllVehicles();
    }
    return kept;
}

const AllVehicles::AllVehiclesDatas& AllVehicles::FindVehicleByID(std::int32_t id) const {
    // Must come before the fallback at the end, since front() on an empty vector is undefined.
    if (Data.empty()) {
        velmora::Log::Error("AllVehicles | GetVehicleByID | the catalogue holds no car");
        return EmptyRecord();
    }
    for (const AllVehiclesDatas& record : Data) {
        if (record.vehicleID == id) {
            return record;
        }
    }
    // An unknown id yields a record whose `vehicleID` differs from the one asked for; callers that
    // need an exact match must compare the two.
    return Data.front();
}

const AllVehicles::AllVehiclesDatas& AllVehicles::GetVehicleByID(std::int32_t id) {
    // Said once while the catalogue stays missing: every car lookup of a frame would repeat it.
    static bool missingReported = false;
    const std::shared_ptr<const AllVehicles> catalogue = Instance();
    if (!catalogue) {
        if (!std::exchange(missingReported, true)) {
            velmora::Log::Error("AllVehicles | GetVehicleByID | no catalogue at \"" +
                                std::string(RESOURCE_PATH) + "\"; every car reads as empty");
        }
        return EmptyRecord();
    }
    missingReported = false;
    return catalogue->FindVehicleByID(id);
}

const AllVehicles::AllVehiclesDatas& AllVehicles::GetPlayerSelectedVehicle() {
    // The default applies only when no id is stored; a stored id that the catalogue lacks leads to
    // the first record.
    return GetVehicleByID(velmora::PreferenceStore::Current().GetInt(
        StaticVariables::PLAYER_SELECTED_VEHICLE_ID, StaticVariables::DEFAULT_VEHICLE_ID));
}

std::string AllVehicles::GetVehiclePath(std::int32_t vehicleID) {
    return std::string(StaticVariables::VEHICLES_DIRECTORY) +
           GetVehicleByID(vehicleID).vehicleDirName;
}
