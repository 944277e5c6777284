// The vehicle catalogue: one read-only record per car (template name, picture, price and currency,
// body type, acceleration time, and the physical set-up its template is built from), the lookups
// by id that fall back to the first record, and ownership kept as one flag per car in the store.
#pragma once

#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Math.h"  // velmora::Color

class AllVehicles {
public:
    static constexpr const char* RESOURCE_PATH = "Vehicles/All_Vehicles";

    // Body types 0 to 6; 7 to 9 are filters of the garage's car list only.
    enum class VehicleCategory : std::int32_t {
        Hatchback = 0,
        Sedan = 1,
        Luxury = 2,
        Classic = 3,
        Suv = 4,
        Sport = 5,
        SuperSport = 6,
        All = 7,
        Paid = 8,
        UserOwned = 9,
    };

    enum class VehiclePriceType : std::int32_t {
        MainCurrency = 0,
        PremiunCurrency = 1,
        Paid = 2,
        PrizeCar = 3,
    };

    enum class DriveType : std::int32_t { Front, Rear, All };

    struct TorquePoint {
        float rpm = 0.0F;
        float torqueNm = 0.0F;
    };

    // What the car's template is built from: body size, mass, engine, gearbox, wheels and brakes.
    struct VehiclePhysics {
        float lengthM = 0.0F;
        float widthM = 0.0F;
        float heightM = 0.0F;
        float wheelbaseM = 0.0F;
        float trackWidthM = 0.0F;
        float massKg = 0.0F;
        float centerOfMassHeightM = 0.0F;
        // Full-throttle torque at rising engine speeds; linear between points, flat beyond them.
        std::vector<TorquePoint> torqueCurve;
        float idleRpm = 0.0F;
        // The rev limiter.
        float maxRpm = 0.0F;
        // Written as a positive ratio; the gearbox turns it backwards.
        float reverseGearRatio = 0.0F;
        // First gear first.
        std::vector<float> gearRatios;
        float finalDriveRatio = 0.0F;
        float shiftTimeSeconds = 0.0F;
        DriveType drive = DriveType::Front;
        float wheelRadiusM = 0.0F;
        float wheelWidthM = 0.0F;
        float maxSteerAngleDegrees = 0.0F;
        // Per wheel at full brake input.
        float brakeTorqueNm = 0.0F;
        float dragCoefficient = 0.0F;
        float frontalAreaM2 = 0.0F;
    };

    struct AllVehiclesDatas {
        std::string vehicleDirName;
        // Address of the garage picture; empty for none.
        std::string vehicleSpriteAsset;
        std::int32_t vehicleID = 0;
        std::int32_t vehiclePrice = 0;
        VehiclePriceType priceType = VehiclePriceType::MainCurrency;
        VehicleCategory vehicleCategory = VehicleCategory::Hatchback;
        float acceleration = 0.0F;
        std::string vehicleName;
        // The template's own paint and the finish it shows until the player saves one.
        velmora::Color paintColor = velmora::Color::White;
        std::int32_t defaultMaterialTypeID = 0;
        VehiclePhysics physics;

        // True for a `Paid` car, or when the ownership key "PURCHASED_" + id holds exactly 1.
        bool IsVehicleOwned() const;
        // Stores 1 for true and 0 for false under the ownership key.
        void SetIsVehicleOwned(bool owned) const;
    };

    // In catalogue order: the order of every car list; index 0 is every lookup's fallback.
    std::vector<AllVehiclesDatas> Data;

    // The one catalogue, loaded from RESOURCE_PATH on first access and kept while the resource
    // lives; null when the resource is missing, malformed or of another type.
    static std::shared_ptr<const AllVehicles> Instance();

    // The first record with this id, else the record at index 0. Without a catalogue (or with an
    // empty one) an empty record, with an error in the log.
    static const AllVehiclesDatas& GetVehicleByID(std::int32_t id);
    // The record of the active vehicle key "PLAYER_ACTIVE_VEHICLE" (default 19).
    static const AllVehiclesDatas& GetPlayerSelectedVehicle();
    // "Vehicles/" + the record's `vehicleDirName`.
    static std::string GetVehiclePath(std::int32_t vehicleID);

    // The same lookup on this catalogue, for callers that hold one.
    const AllVehiclesDatas& FindVehicleByID(std::int32_t id) const;
};
