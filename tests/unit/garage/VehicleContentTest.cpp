// The shipped catalogue and finish list (what the game relies on them to hold), the readers'
// handling of malformed files, and loading by path: registered once, kept, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <numeric>  // std::accumulate
#include <set>
#include <tuple>

#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/PatternTexture.h"
#include "garage/VehicleContentLoader.h"
#include "garage/VehicleMaterialType.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace {

using Category = AllVehicles::VehicleCategory;
using PriceType = AllVehicles::VehiclePriceType;

// Checks the shipped car and finish data through the same accessors the game uses, and the JSON
// readers on text written here. The fixture aims the content path at the built content, and its
// cases then let AllVehicles and VehicleMaterialType load by path and register in Resources. The
// parse cases need no fixture, as they hand strings straight to VehicleContentLoader; the last one
// sets up its own folder, path and Runtime. The content path is shared by the whole process, so
// whoever changes it must put the previous value back.
class VehicleContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next line overwrites it, or TearDown would have nothing to go
        // back to.
        previousContent = velmora::Application::contentPath();
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
    }
    // Runs after a failed ASSERT too, and also undoes the "/nonexistent" path that one case sets.
    void TearDown() override { velmora::Application::SetContentPath(previousContent); }

    std::filesystem::path previousContent;
    // New for each test, since gtest builds a fixture object per case. The load-once case relies
    // on this: it expects no catalogue in Resources at its start, whatever earlier cases loaded.
    velmora::Runtime runtime;
};

TEST_F(VehicleContentTest, ShippedCatalogueHoldsTheCarsTheGameNeeds) {
    const auto catalogue = AllVehicles::Instance();
    ASSERT_NE(catalogue, nullptr);
    const auto& cars = catalogue->Data;
    // An ASSERT, as front() on an empty list would be undefined behaviour.
    ASSERT_GE(cars.size(), 20u);
    // The fallback record is the car every new player drives.
    EXPECT_EQ(cars.front().vehicleID, StaticVariables::DEFAULT_VEHICLE_ID);

    std::set<std::int32_t> ids;
    std::set<Category> bodies;
    int paid = 0;
    for (const auto& car : cars) {
        SCOPED_TRACE(car.vehicleDirName);
        // insert() gives false in .second when the id is already in the set, so the failure falls
        // on the later of two cars that share an id.
        EXPECT_TRUE(ids.insert(car.vehicleID).second) << "duplicate id";
        bodies.insert(car.vehicleCategory);
        paid += car.priceType == PriceType::Paid ? 1 : 0;
        EXPECT_GT(car.acceleration, 2.0F);
        EXPECT_LT(car.acceleration, 15.0F);
        EXPECT_GE(car.physics.gearRatios.size(), 4u);
    }
    // The set holds one entry per body kind, so 7 means seven different kinds occur, however many
    // cars share one.
    EXPECT_EQ(bodies.size(), 7u);
    EXPECT_GE(paid, 1);
    // A lookup hands back a record even when it finds nothing, so the id is compared as well as
    // the price type.
    for (const std::int32_t prize : {24, 14}) {
        EXPECT_EQ(AllVehicles::GetVehicleByID(prize).vehicleID, prize);
        EXPECT_EQ(AllVehicles::GetVehicleByID(prize).priceType, PriceType::PrizeCar);
    }
}

TEST_F(VehicleContentTest, ShippedPricesAreWithinTheCareersReach) {
    std::int64_t careerCash = 0;
    for (std::int32_t mode = 0; mode < 4; ++mode) {
        const auto rewards = StaticVariables::LevelRewards(mode);
        // The std::int64_t start value makes accumulate add in 64 bits; a plain 0 would make the
        // running sum an int.
        careerCash += std::accumulate(rewards.begin(), rewards.end(), std::int64_t{0});
    }
    int cashCars = 0;
    int goldCars = 0;
    for (const auto& car : AllVehicles::Instance()->Data) {
        SCOPED_TRACE(car.vehicleDirName);
        // The default car is kept out, so its price is free to lie outside the range asked of the
        // others.
        if (car.priceType == PriceType::MainCurrency &&
            car.vehicleID != StaticVariables::DEFAULT_VEHICLE_ID) {
            ++cashCars;
            // Bought with what a few levels pay, up to what most of the career pays.
            EXPECT_GE(car.vehiclePrice, 5000);
            // Whole-number division: career cash of 100,001 would allow prices up to 50,000.
            EXPECT_LE(car.vehiclePrice, careerCash / 2);
        } else if (car.priceType == PriceType::PremiunCurrency) {
            ++goldCars;
            // Gold arrives by tens (daily gifts, advertisements); 30 at the start.
            EXPECT_GE(car.vehiclePrice, 30);
            EXPECT_LE(car.vehiclePrice, 500);
        }
    }
    // The price checks run only for cars of a matching type, so without these counts a catalogue
    // with no priced cars would pass.
    EXPECT_GE(cashCars, 5);
    EXPECT_GE(goldCars, 3);
}

TEST_F(VehicleContentTest, ShippedFinishesDifferAndCoverEveryCarsDefault) {
    const auto finishes = VehicleMaterialType::Instance();
    ASSERT_NE(finishes, nullptr);
    ASSERT_GE(finishes->materialsTypes.size(), 5u);
    // A pattern counts only as there or not there. Two patterned finishes with equal metallic and
    // smoothness are therefore the same look, even if their pictures differ.
    std::set<std::tuple<float, float, bool>> looks;
    std::set<std::int32_t> ids;
    int patterned = 0;
    for (const auto& finish : finishes->materialsTypes) {
        looks.emplace(finish.metallic, finish.smoothness, finish.detailAlbedoTexture != nullptr);
        ids.insert(finish.id);
        if (finish.detailAlbedoTexture) {
            ++patterned;
            EXPECT_FALSE(finish.detailAlbedoTexture->Picture().IsEmpty());
        }
    }
    // A repeated look or id collapses in its set, which then comes out smaller than the list.
    EXPECT_EQ(looks.size(), finishes->materialsTypes.size());
    EXPECT_EQ(ids.size(), finishes->materialsTypes.size());
    EXPECT_GE(patterned, 1);
    for (const auto& car : AllVehicles::Instance()->Data) {
        EXPECT_NE(finishes->GetMaterial(car.defaultMaterialTypeID), nullptr) << car.vehicleDirName;
    }
}

TEST_F(VehicleContentTest, LoadingRegistersTheAssetsOnceForTheRun) {
    EXPECT_FALSE(velmora::Resources::Has(AllVehicles::RESOURCE_PATH));
    const auto first = AllVehicles::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(velmora::Resources::Has(AllVehicles::RESOURCE_PATH));
    // Later accesses give the kept asset even once the file is gone from reach.
    velmora::Application::SetContentPath("/nonexistent");
    // Compares pointers: a second load would give another object, or none from this path.
    EXPECT_EQ(AllVehicles::Instance(), first);
    // The finishes were not asked for before the path changed, so their first load has to fail.
    // That also proves the new path is in effect.
    EXPECT_EQ(VehicleMaterialType::Instance(), nullptr);
}

// The base for the records below. WithChange looks for exact pieces of this text, so a change of
// spacing or number format here has to be made in its callers too.
const char* const VALID_RECORD = R"({
    "vehicleDirName": "Good", "vehicleID": 4, "vehiclePrice": 100, "priceType": 0,
    "vehicleCategory": 1, "acceleration": 8.5, "vehicleName": "Good",
    "paintColor": [1, 0, 0], "defaultMaterialTypeID": 0,
    "physics": {"lengthM": 4, "widthM": 1.8, "heightM": 1.4, "wheelbaseM": 2.7, "trackWidthM": 1.5,
        "massKg": 1300, "centerOfMassHeightM": 0.5, "torqueCurve": [[1000, 150], [5000, 200]],
        "idleRpm": 800, "maxRpm": 6000, "reverseGearRatio": 3.3, "gearRatios": [3.5, 2.0, 1.3, 1.0],
        "finalDriveRatio": 3.9, "shiftTimeSeconds": 0.3, "drive": "Front", "wheelRadiusM": 0.3,
        "wheelWidthM": 0.2, "maxSteerAngleDegrees": 36, "brakeTorqueNm": 2000,
        "dragCoefficient": 0.3, "frontalAreaM2": 2.1}})";

// Swaps the first occurrence of one piece of VALID_RECORD, so a case differs from a good record in
// that piece alone. A piece that is not found fails the test and cannot pass as an unchanged
// record.
std::string WithChange(const std::string& from, const std::string& to) {
    std::string record = VALID_RECORD;
    const auto at = record.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return record.replace(at, from.size(), to);
}

TEST(VehicleContentParseTest, MalformedCataloguesAreRefusedWithAReason) {
    // Each text fails at a different point: nothing to parse, no JSON, a root that is not an
    // object, Data that is no array, an empty array, entries that are not objects, an array cut
    // short, and bytes that are not UTF-8.
    const char* const table[] = {"",
                                 "not json",
                                 "[1, 2]",
                                 R"({"Data": 3})",
                                 R"({"Data": []})",
                                 R"({"Data": [17, "car"]})",
                                 "{\"Data\": [",
                                 "\xff\xfe{}"};
    for (const char* text : table) {
        SCOPED_TRACE(text);
        velmora::LogCapture log;
        const auto result = VehicleContentLoader::ParseAllVehicles(text);
        EXPECT_EQ(result.asset, nullptr);
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(VehicleContentParseTest, ABrokenRecordIsLeftOutAndTheRestKeepTheirOrder) {
    const std::string broken[] = {
        WithChange("\"priceType\": 0", "\"priceType\": 4"),
        WithChange("\"vehicleCategory\": 1", "\"vehicleCategory\": 7"),
        WithChange("\"vehicleID\": 4", "\"vehicleID\": \"4\""),
        WithChange("\"vehicleID\": 4", "\"vehicleID\": 4.5"),
        WithChange("\"vehicleDirName\": \"Good\"", "\"vehicleDirName\": \"\""),
        WithChange("\"acceleration\": 8.5", "\"acceleration\": -1"),
        WithChange("\"vehiclePrice\": 100", "\"vehiclePrice\": 99999999999"),
        WithChange("[1, 0, 0]", "[1, 0, 2]"),
        WithChange("[[1000, 150], [5000, 200]]", "[[5000, 150], [1000, 200]]"),
        WithChange("\"maxRpm\": 6000", "\"maxRpm\": 600"),
        WithChange("\"drive\": \"Front\"", "\"drive\": \"Sideways\""),
        WithChange("\"gearRatios\": [3.5, 2.0, 1.3, 1.0]", "\"gearRatios\": []"),
        WithChange(", \"frontalAreaM2\": 2.1", ""),
        // Finite as a double, infinite as a float.
        WithChange("\"massKg\": 1300", "\"massKg\": 1e300"),
    };
    for (const std::string& record : broken) {
        SCOPED_TRACE(record);
        velmora::LogCapture log;
        const std::string text = std::string(R"({"Data": [)") + VALID_RECORD + "," + record + "," +
                                 WithChange("\"vehicleID\": 4", "\"vehicleID\": 6") + "]}";
        const auto result = VehicleContentLoader::ParseAllVehicles(text);
        ASSERT_NE(result.asset, nullptr) << result.error;
        ASSERT_EQ(result.asset->Data.size(), 2u);
        EXPECT_EQ(result.asset->Data[0].vehicleID, 4);
        EXPECT_EQ(result.asset->Data[1].vehicleID, 6);
        EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "record 1"), 1u);
    }
}

TEST(VehicleContentParseTest, AGoodRecordIsReadFieldByField) {
    const auto result =
        VehicleContentLoader::ParseAllVehicles(std::string(R"({"Data": [)") + VALID_RECORD + "]}");
    ASSERT_NE(result.asset, nullptr) << result.error;
    const auto& car = result.asset->Data.at(0);
    // The record has no such key; a missing sprite reads as empty and does not cost the car its
    // place.
    EXPECT_EQ(car.vehicleSpriteAsset, "");
    EXPECT_EQ(car.vehicleCategory, Category::Sedan);
    EXPECT_FLOAT_EQ(car.acceleration, 8.5F);
    // Three channels are given in the file, and alpha is filled in as 1.
    EXPECT_EQ(car.paintColor, (velmora::Color{1.0F, 0.0F, 0.0F, 1.0F}));
    ASSERT_EQ(car.physics.torqueCurve.size(), 2u);
    EXPECT_FLOAT_EQ(car.physics.torqueCurve[1].rpm, 5000.0F);
    EXPECT_FLOAT_EQ(car.physics.torqueCurve[1].torqueNm, 200.0F);
    EXPECT_EQ(car.physics.gearRatios.size(), 4u);
    EXPECT_FLOAT_EQ(car.physics.maxSteerAngleDegrees, 36.0F);
}

// The process id in the name keeps test processes that run at the same time out of each other's
// folders.
std::filesystem::path TempFolder(const std::string& name) {
    const auto folder =
        std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-garage-" + name);
    std::filesystem::create_directories(folder / "vehicles");
    return folder;
}

TEST(VehicleContentParseTest, FinishesWithBadFieldsAreLeftOutAndAMissingPatternStaysPlain) {
    velmora::LogCapture log;
    const auto result = VehicleContentLoader::ParseMaterialsTypes(R"({"materialsTypes": [
        {"title": "Gloss", "id": 0, "metallic": 0, "smoothness": 0.9},
        {"title": "Bad", "id": 1, "metallic": 1.5, "smoothness": 0.9},
        {"title": "", "id": 2, "metallic": 0, "smoothness": 0.9},
        {"title": "Weave", "id": 3, "metallic": 0.2, "smoothness": 0.8, "detailAlbedoTexture": "absent.png"},
        "chrome"]})",
                                                                  TempFolder("finishes"));
    ASSERT_NE(result.asset, nullptr) << result.error;
    // Gloss and Weave stay. Metallic 1.5 is out of range, one title is empty, and "chrome" is not
    // an object.
    ASSERT_EQ(result.asset->materialsTypes.size(), 2u);
    EXPECT_EQ(result.asset->GetMaterial(3)->detailAlbedoTexture, nullptr);
    EXPECT_EQ(result.asset->GetMaterial(1), nullptr);
    // Four warnings for three dropped entries: the fourth is for Weave, which is kept without its
    // absent.png.
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "VehicleContentLoader | ParseMaterialsTypes"),
              4u);
    EXPECT_EQ(VehicleContentLoader::ParseMaterialsTypes(R"({"materialsTypes": []})", "").asset,
              nullptr);
    EXPECT_EQ(VehicleContentLoader::ParseMaterialsTypes("{", "").asset, nullptr);
}

TEST(VehicleContentParseTest, AMalformedFileIsLoggedAndTheGameGoesOn) {
    const auto folder = TempFolder("malformed");
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before anything reads it.
    std::ofstream(folder / "vehicles" / "all_vehicles.json") << R"({"Data": [{"vehicleID": 3}]})";
    const auto previous = velmora::Application::contentPath();
    velmora::Application::SetContentPath(folder);
    {
        // The inner block ends the runtime and the log capture before the path is put back and the
        // folder removed.
        velmora::Runtime runtime;
        velmora::LogCapture log;
        EXPECT_EQ(AllVehicles::Instance(), nullptr);
        EXPECT_FALSE(velmora::Resources::Has(AllVehicles::RESOURCE_PATH));
        // With no catalogue at all, the lookup still returns a record, here one with an empty
        // name.
        EXPECT_EQ(AllVehicles::GetVehicleByID(3).vehicleDirName, "");
        EXPECT_EQ(VehicleMaterialType::Instance(), nullptr);
        // The two files fail in different ways: the catalogue is there but its only record lacks
        // nearly every field, while the finish list does not exist. Both counts are lower bounds,
        // so a repeated attempt may log again.
        EXPECT_GE(log.Count(velmora::LogLevel::Error, "holds no usable car"), 1u);
        EXPECT_GE(log.Count(velmora::LogLevel::Error, "cannot read"), 1u);
    }
    velmora::Application::SetContentPath(previous);
    std::filesystem::remove_all(folder);
}

// A pattern is a picture inside the pattern folder: a name that leaves it is not read, even when a
// picture is there.
TEST(VehicleContentParseTest, APatternOutsideItsFolderStaysPlainUnread) {
    const auto folder = TempFolder("patterns");
    std::filesystem::copy_file(
        std::filesystem::path(VELMORA_BUILT_CONTENT) / "vehicles/patterns/carbon_weave.png",
        folder / "weave.png", std::filesystem::copy_options::overwrite_existing);
    const std::string outside[] = {"../weave.png", (folder / "weave.png").string(),
                                   "vehicles/../../weave.png"};
    for (const std::string& pattern : outside) {
        SCOPED_TRACE(pattern);
        velmora::LogCapture log;
        const auto result = VehicleContentLoader::ParseMaterialsTypes(
            R"({"materialsTypes": [{"title": "Weave", "id": 3, "metallic": 0.2, "smoothness": 0.8,
                "detailAlbedoTexture": ")" +
                pattern + R"("}]})",
            folder / "vehicles");
        ASSERT_NE(result.asset, nullptr) << result.error;
        EXPECT_EQ(result.asset->GetMaterial(3)->detailAlbedoTexture, nullptr);
        EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "lies outside its folder"), 1u);
        EXPECT_EQ(log.Count(velmora::LogLevel::Error, "Image | ReadPng"), 0u);
    }
    const auto inside = VehicleContentLoader::ParseMaterialsTypes(
        R"({"materialsTypes": [{"title": "Weave", "id": 3, "metallic": 0.2, "smoothness": 0.8,
            "detailAlbedoTexture": "weave.png"}]})",
        folder);
    ASSERT_NE(inside.asset, nullptr) << inside.error;
    EXPECT_NE(inside.asset->GetMaterial(3)->detailAlbedoTexture, nullptr);
    std::filesystem::remove_all(folder);
}

// Every car lookup asks for the catalogue: a missing or broken file is read and logged once, not on
// every access, and read again once it is written.
TEST(VehicleContentParseTest, AFailedCatalogueIsReadAndLoggedOnceUntilItChanges) {
    const auto folder = TempFolder("once");
    const auto previous = velmora::Application::contentPath();
    velmora::Application::SetContentPath(folder);
    {
        velmora::Runtime runtime;
        velmora::LogCapture log;
        for (int access = 0; access < 3; ++access) {
            EXPECT_EQ(AllVehicles::Instance(), nullptr);
            EXPECT_EQ(VehicleMaterialType::Instance(), nullptr);
        }
        EXPECT_EQ(log.Count(velmora::LogLevel::Error, "LoadAllVehicles | cannot read"), 1u);
        EXPECT_EQ(log.Count(velmora::LogLevel::Error, "LoadMaterialsTypes | cannot read"), 1u);

        std::ofstream(folder / "vehicles" / "all_vehicles.json")
            << R"({"Data": [{"vehicleID": 3}]})";
        for (int access = 0; access < 3; ++access) {
            EXPECT_EQ(AllVehicles::Instance(), nullptr);
        }
        EXPECT_EQ(log.Count(velmora::LogLevel::Error, "holds no usable car"), 1u);

        std::ofstream(folder / "vehicles" / "all_vehicles.json")
            << std::string(R"({"Data": [)") + VALID_RECORD + "]}";
        const auto catalogue = AllVehicles::Instance();
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->Data.at(0).vehicleDirName, "Good");
        EXPECT_EQ(AllVehicles::Instance(), catalogue);
    }
    velmora::Application::SetContentPath(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
