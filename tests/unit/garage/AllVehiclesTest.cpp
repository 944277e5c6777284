// The catalogue's lookups (first match, fallback to record 0), the active vehicle, the template
// path, the ownership flags and where Instance takes the catalogue from.
#include <gtest/gtest.h>

#include <memory>

#include "garage/AllVehicles.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using Category = AllVehicles::VehicleCategory;
using PriceType = AllVehicles::VehiclePriceType;

// Builds a record with just the fields these tests read. The category is the same for all of them,
// as no lookup here depends on it.
AllVehicles::AllVehiclesDatas Car(std::int32_t id, std::string dir,
                                  PriceType priceType = PriceType::MainCurrency) {
    AllVehicles::AllVehiclesDatas car;
    car.vehicleID = id;
    car.vehicleDirName = std::move(dir);
    car.priceType = priceType;
    car.vehicleCategory = Category::Sedan;
    return car;
}

class AllVehiclesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto catalogue = std::make_shared<AllVehicles>();
        // The records are chosen for the edge cases: ID 7 appears twice, one car is Paid, one is a
        // PrizeCar, and ID 19, the fresh-install choice, is missing on purpose.
        catalogue->Data = {Car(5, "First"), Car(7, "SevenEarly"), Car(7, "SevenLate"),
                           Car(9, "Special", PriceType::Paid),
                           Car(24, "Prize", PriceType::PrizeCar)};
        // The static lookups find their catalogue through this path, so it has to be registered
        // before any of them is called.
        velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, catalogue);
    }

    velmora::MemoryPreferenceStore store;
    // Ownership and the active vehicle are read through the current store. This member refers to
    // store and so must come after it.
    velmora::ScopedPreferenceStore current{store};
    velmora::Runtime runtime;
};

TEST_F(AllVehiclesTest, LookupsTakeTheFirstMatchAndFallBackToRecordZero) {
    // ID 7 must give the earlier of its two records. The last four IDs are in no record and fall
    // back to record 0, negative and zero IDs included.
    const struct {
        std::int32_t id;
        const char* dir;
    } table[] = {{5, "First"},  {7, "SevenEarly"}, {9, "Special"}, {24, "Prize"},
                 {-1, "First"}, {0, "First"},      {19, "First"},  {70, "First"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(AllVehicles::GetVehicleByID(row.id).vehicleDirName, row.dir);
        EXPECT_EQ(AllVehicles::Instance()->FindVehicleByID(row.id).vehicleDirName, row.dir);
        // The path is built from the record found, so the fallback applies here too: ID 70 gives
        // Vehicles/First.
        EXPECT_EQ(AllVehicles::GetVehiclePath(row.id), std::string("Vehicles/") + row.dir);
    }
}

TEST_F(AllVehiclesTest, ActiveVehicleIsResolvedWithoutAnOwnershipCheck) {
    // Fresh install: 19, which this catalogue lacks, drives record 0.
    EXPECT_EQ(AllVehicles::GetPlayerSelectedVehicle().vehicleDirName, "First");
    // The prize car is in the catalogue but its purchase flag is absent, so it comes back as the
    // active vehicle although it is not owned.
    store.SetInt("PLAYER_ACTIVE_VEHICLE", 24);
    EXPECT_FALSE(AllVehicles::GetPlayerSelectedVehicle().IsVehicleOwned());
    EXPECT_EQ(AllVehicles::GetPlayerSelectedVehicle().vehicleDirName, "Prize");
}

TEST_F(AllVehiclesTest, OwnershipIsTheFlagExactlyOneOrAPaidCar) {
    // For ordinary and prize cars only a stored 1 counts; 2 and -1 do not. ID 9 is Paid and is
    // owned with any stored value or none.
    const struct {
        std::int32_t id;
        std::optional<std::int32_t> stored;
        bool owned;
    } table[] = {{5, std::nullopt, false},
                 {5, 0, false},
                 {5, 1, true},
                 {5, 2, false},
                 {5, -1, false},
                 {24, 1, true},
                 {24, 0, false},
                 {9, std::nullopt, true},
                 {9, 0, true},
                 {9, 2, true}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.id << " holding " << row.stored.value_or(-99));
        velmora::MemoryPreferenceStore fresh;
        // Each row needs a store of its own: a flag written for ID 5 by one row would otherwise
        // still be there for the next.
        velmora::ScopedPreferenceStore scoped(fresh);
        if (row.stored) {
            fresh.SetInt("PURCHASED_" + std::to_string(row.id), *row.stored);
        }
        EXPECT_EQ(AllVehicles::GetVehicleByID(row.id).IsVehicleOwned(), row.owned);
    }
}

TEST_F(AllVehiclesTest, WritingOwnershipStoresOneOrZeroUnderThePlainDecimalKey) {
    // The setter works through a const reference because ownership lives in the preference store
    // under the car's ID, not in the record.
    const AllVehicles::AllVehiclesDatas& car = AllVehicles::GetVehicleByID(7);
    car.SetIsVehicleOwned(true);
    // The default of -5 tells a missing key from a stored 0, which matters most after the second
    // write: giving up a car stores 0 and does not delete the key.
    EXPECT_EQ(store.GetInt("PURCHASED_7", -5), 1);
    EXPECT_TRUE(car.IsVehicleOwned());
    car.SetIsVehicleOwned(false);
    EXPECT_EQ(store.GetInt("PURCHASED_7", -5), 0);
    // Nothing may be written under a zero-padded number, since reads use the plain form.
    EXPECT_EQ(store.GetInt("PURCHASED_07", -5), -5);
    // The Paid car stays owned whatever its key says.
    AllVehicles::GetVehicleByID(9).SetIsVehicleOwned(false);
    EXPECT_TRUE(AllVehicles::GetVehicleByID(9).IsVehicleOwned());
}

TEST_F(AllVehiclesTest, InstanceFollowsTheResourceAndIsNullForAnotherType) {
    auto replacement = std::make_shared<AllVehicles>();
    replacement->Data = {Car(3, "Replacement")};
    velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, replacement);
    EXPECT_EQ(AllVehicles::Instance(), replacement);
    EXPECT_EQ(AllVehicles::GetVehicleByID(7).vehicleDirName, "Replacement");

    velmora::LogCapture log;
    velmora::Resources::Register<int>(AllVehicles::RESOURCE_PATH, std::make_shared<const int>(3));
    EXPECT_EQ(AllVehicles::Instance(), nullptr);
    // Every lookup still answers, with an empty record; the missing catalogue is said once, and
    // again only after it has been back.
    EXPECT_EQ(AllVehicles::GetVehicleByID(7).vehicleDirName, "");
    EXPECT_EQ(AllVehicles::GetVehiclePath(7), "Vehicles/");
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "AllVehicles | GetVehicleByID"), 1u);
    velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, replacement);
    EXPECT_EQ(AllVehicles::GetVehicleByID(7).vehicleDirName, "Replacement");
    velmora::Resources::Register<int>(AllVehicles::RESOURCE_PATH, std::make_shared<const int>(3));
    EXPECT_EQ(AllVehicles::GetVehicleByID(7).vehicleDirName, "");
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "AllVehicles | GetVehicleByID"), 2u);
}

TEST_F(AllVehiclesTest, AnEmptyCatalogueAnswersWithAnEmptyRecord) {
    // The catalogue exists but has no record 0 to fall back on, which is a different case from a
    // null Instance.
    velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH,
                                              std::make_shared<AllVehicles>());
    velmora::LogCapture log;
    EXPECT_EQ(AllVehicles::GetVehicleByID(5).vehicleDirName, "");
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "the catalogue holds no car"), 1u);
}

}  // namespace
