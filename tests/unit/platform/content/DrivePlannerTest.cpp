// The drive planner: a bay straight ahead is driven into without reverse gear, a bay at the end of
// a lane too narrow to turn in only in reverse, a bay off a lane too narrow for the turn is
// refused after a complete search; the parked rule and the catalogue's worst-case car; and the
// checker's line for a level the car cannot drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DrivePlanner.h"
#include "LevelChecks.h"

namespace {

using velmora::LevelDescription;
using velmora::LevelObstacle;
using velmora::OrientedBox;
using velmora::levelcheck::CarPose;
using velmora::levelcheck::DriveLeg;
using velmora::levelcheck::DrivePlanner;
using velmora::levelcheck::DrivePlannerOptions;

class DrivePlannerTest : public ::testing::Test {
protected:
    DrivePlannerTest() {
        options_.car = {5.0F, 2.0F, 3.0F, 4.7F};
        level_.widthM = 20.0F;
        level_.heightM = 30.0F;
    }

    void AddWall(float x0, float z0, float x1, float z1) {
        level_.obstacles.push_back(
            {LevelObstacle::Kind::Wall,
             "Wall",
             {{(x0 + x1) / 2.0F, (z0 + z1) / 2.0F}, {(x1 - x0) / 2.0F, (z1 - z0) / 2.0F}, 0.0F},
             std::nullopt});
    }

    DriveLeg Drive(const CarPose& from, const OrientedBox& bay) const {
        const DrivePlanner planner(level_, options_);
        const DriveLeg leg = planner.Drive(from, bay);
        if (leg.outcome == DriveLeg::Outcome::Driven) {
            // The pose it reports is one the car can stand in.
            EXPECT_TRUE(planner.Parked(leg.parked, bay));
            EXPECT_FALSE(planner.Blocked(leg.parked));
        }
        return leg;
    }

    DrivePlannerOptions options_;
    LevelDescription level_;
};

TEST_F(DrivePlannerTest, DrivesStraightIntoABayAheadWithoutReversing) {
    const OrientedBox bay{{0.0F, 8.0F}, {1.3F, 3.0F}, 0.0F};
    const DriveLeg leg = Drive({{0.0F, -10.0F}, 0.0F}, bay);
    EXPECT_EQ(leg.outcome, DriveLeg::Outcome::Driven);
    EXPECT_FALSE(leg.reversed);
}

TEST_F(DrivePlannerTest, ABayAtTheEndOfANarrowLaneBehindTheCarNeedsReverse) {
    // A closed lane 3.2 m wide, too narrow to turn round in, with the bay at its bottom end.
    AddWall(-2.6F, -14.0F, -1.6F, 14.0F);
    AddWall(1.6F, -14.0F, 2.6F, 14.0F);
    AddWall(-1.6F, 13.0F, 1.6F, 14.0F);
    AddWall(-1.6F, -14.0F, 1.6F, -13.6F);
    const OrientedBox bay{{0.0F, -10.5F}, {1.3F, 3.0F}, 0.0F};
    const DriveLeg away = Drive({{0.0F, 8.0F}, 0.0F}, bay);
    EXPECT_EQ(away.outcome, DriveLeg::Outcome::Driven);
    EXPECT_TRUE(away.reversed);
    const DriveLeg facing = Drive({{0.0F, 8.0F}, 180.0F}, bay);
    EXPECT_EQ(facing.outcome, DriveLeg::Outcome::Driven);
    EXPECT_FALSE(facing.reversed);
}

TEST_F(DrivePlannerTest, ABayOffALaneTooNarrowForTheTurnIsRefused) {
    // A lane along the bottom of a 30 x 16 m lot, closed at both ends, and a bay off its top side
    // between two walls: a lane wide enough for the car but not for its turn.
    struct Case {
        float laneM;
        DriveLeg::Outcome outcome;
    };
    for (const Case c :
         {Case{2.6F, DriveLeg::Outcome::Undrivable}, Case{7.0F, DriveLeg::Outcome::Driven}}) {
        level_.obstacles.clear();
        level_.widthM = 30.0F;
        level_.heightM = 16.0F;
        const float top = 0.0F;
        const float bottom = top - c.laneM;
        AddWall(-14.0F, bottom - 0.5F, 14.0F, bottom);
        AddWall(-14.5F, bottom - 0.5F, -14.0F, top + 0.5F);
        AddWall(14.0F, bottom - 0.5F, 14.5F, top + 0.5F);
        AddWall(-14.0F, top, -1.7F, top + 0.5F);
        AddWall(1.7F, top, 14.0F, top + 0.5F);
        AddWall(-2.2F, top + 0.5F, -1.7F, top + 6.6F);
        AddWall(1.7F, top + 0.5F, 2.2F, top + 6.6F);
        AddWall(-2.2F, top + 6.6F, 2.2F, top + 7.1F);
        const OrientedBox bay{{0.0F, top + 3.3F}, {1.7F, 3.3F}, 0.0F};
        const DriveLeg leg = Drive({{-10.0F, bottom + c.laneM / 2.0F}, 90.0F}, bay);
        EXPECT_EQ(leg.outcome, c.outcome) << c.laneM << " m lane, " << leg.expansions << " poses";
    }
}

TEST_F(DrivePlannerTest, ParkedMeansWhollyInsideTheBayAndAlongItsAxis) {
    const OrientedBox bay{{0.0F, 0.0F}, {2.0F, 3.5F}, 0.0F};
    struct Case {
        float x;
        float headingDegrees;
        bool parked;
    };
    const DrivePlanner planner(level_, options_);
    for (const Case c :
         {Case{0.0F, 0.0F, true}, Case{0.0F, 180.0F, true}, Case{0.0F, 9.0F, true},
          Case{0.0F, 15.0F, false}, Case{0.0F, 90.0F, false}, Case{1.2F, 0.0F, false}}) {
        EXPECT_EQ(planner.Parked({{c.x, 0.0F}, c.headingDegrees}, bay), c.parked)
            << c.x << " m across, heading " << c.headingDegrees;
    }
}

TEST(DriveCheckTest, TheCatalogueCarTakesTheWidestTurnWithItsWheelbase) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velmora-drivecheck-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "cars.json") << R"({"Data": [
        {"vehicleID": 1, "physics": {"lengthM": 4.0, "widthM": 2.1, "wheelbaseM": 2.5,
                                     "maxSteerAngleDegrees": 38}},
        {"vehicleID": 2, "physics": {"lengthM": 5.0, "widthM": 1.8, "wheelbaseM": 3.0,
                                     "maxSteerAngleDegrees": 35}},
        {"vehicleID": 3, "physics": {"lengthM": 5.5, "widthM": 1.9}}]})";
    const auto catalogue = velmora::levelcheck::ReadCarCatalogue(folder / "cars.json");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(catalogue.error.empty()) << catalogue.error;
    const auto options = velmora::levelcheck::OptionsForCatalogue(catalogue);
    EXPECT_FLOAT_EQ(options.carLengthM, 5.5F);
    EXPECT_FLOAT_EQ(options.carWidthM, 2.1F);
    // Car 2: 3.0 m / tan 35 degrees = 4.28 m, grown 5 % for the tyres' slip.
    EXPECT_NEAR(options.turningRadiusM, 4.50F, 0.01F);
    EXPECT_FLOAT_EQ(options.wheelbaseM, 3.0F);
}

TEST(DriveCheckTest, TheCheckerFailsTheUndrivableFixtureOnlyForItsTurn) {
    const std::filesystem::path fixtures = VELMORA_TEST_LEVEL_FIXTURES;
    const auto catalogue = velmora::levelcheck::ReadCarCatalogue(VELMORA_TEST_CATALOGUE);
    ASSERT_TRUE(catalogue.error.empty()) << catalogue.error;
    const velmora::levelcheck::LevelChecker checker(
        velmora::levelcheck::OptionsForCatalogue(catalogue));
    const auto good = checker.CheckFile(fixtures / "closed-lot.tmj");
    EXPECT_TRUE(good.empty()) << velmora::levelcheck::FormatIssues("closed-lot.tmj", good);
    const auto issues = checker.CheckFile(fixtures / "broken-undrivable.tmj");
    ASSERT_EQ(issues.size(), 1U) << velmora::levelcheck::FormatIssues("broken-undrivable", issues);
    EXPECT_EQ(issues[0].fault, velmora::levelcheck::LevelIssue::Fault::Undrivable);
    EXPECT_NE(issues[0].message.find(
                  "target 1 \"Target 1\" cannot be driven into from the start (turning radius "),
              std::string::npos)
        << issues[0].message;
}

}  // namespace
