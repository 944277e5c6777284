// The level checker's rules: each broken fixture level fails with exactly its own fault, the
// closed lot (the reader's good fixture with walls round it) passes, and the geometry behind the
// rules (heading of the start, the car's width through a gap, open gates, turned bays, the solid
// things that close the lot's edge) decides the way a driver would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "ClosedEdge.h"
#include "LevelChecks.h"

namespace {

using velmora::LevelDescription;
using velmora::LevelObstacle;
using velmora::OrientedBox;
using velmora::levelcheck::LevelChecker;
using velmora::levelcheck::LevelIssue;
using Fault = LevelIssue::Fault;

const std::filesystem::path FIXTURES = VELMORA_TEST_LEVEL_FIXTURES;

LevelChecker CatalogueChecker() {
    const auto catalogue = velmora::levelcheck::ReadCarCatalogue(VELMORA_TEST_CATALOGUE);
    EXPECT_TRUE(catalogue.error.empty()) << catalogue.error;
    velmora::levelcheck::LevelCheckOptions options;
    options.carLengthM = catalogue.MaxLengthM();
    options.carWidthM = catalogue.MaxWidthM();
    options.narrowestCarWidthM = catalogue.MinWidthM();
    return LevelChecker(options);
}

std::set<Fault> Faults(const std::vector<LevelIssue>& issues) {
    std::set<Fault> faults;
    for (const LevelIssue& issue : issues) {
        faults.insert(issue.fault);
    }
    return faults;
}

TEST(LevelCheckerTest, TheClosedLotPassesAndEachBrokenFixtureFailsWithItsOwnFault) {
    const LevelChecker checker = CatalogueChecker();
    const auto good = checker.CheckFile(FIXTURES / "closed-lot.tmj");
    EXPECT_TRUE(good.empty()) << velmora::levelcheck::FormatIssues("closed-lot.tmj", good);

    struct Case {
        const char* file;
        Fault fault;
        const char* fragment;
    };
    const Case cases[] = {
        {"broken-no-target.tmj", Fault::NoTarget, "no target"},
        {"broken-no-start.tmj", Fault::Start, "no start position"},
        {"broken-start-blocked.tmj", Fault::StartBlocked, "overlaps barrier \"Barrier 1\""},
        {"broken-small-bay.tmj", Fault::BaySize, "is 3.00 x 6.80 m, needs 3.20 x 6.45 m"},
        {"broken-overlap.tmj", Fault::Overlap, "target 1 \"Target 1\" overlaps cone \"Cone 1\""},
        {"broken-unreachable.tmj", Fault::Unreachable, "cannot be reached from the start"},
        {"broken-time-limit.tmj", Fault::TimeLimit, "time limit 120.00 s, expected 180.00 s"},
        {"broken-structure.tmj", Fault::Structure, "unknown object type \"tree\""},
        {"broken-gate.tmj", Fault::Gate, "opens for target 2, which does not exist"},
        // The closed lot with a one-car gap in its top wall.
        {"broken-open-edge.tmj", Fault::OpenEdge,
         "the lot's edge is open on its top side at x 7.98 to 10.50 m: a 1.72 m wide car"},
        {"no-such-level.tmj", Fault::Unreadable, "no such file"},
    };
    for (const Case& c : cases) {
        const auto issues = checker.CheckFile(FIXTURES / c.file);
        EXPECT_EQ(Faults(issues), std::set<Fault>{c.fault})
            << velmora::levelcheck::FormatIssues(c.file, issues);
        const std::string line = velmora::levelcheck::FormatIssues(c.file, issues);
        EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
    }
}

// A 20 x 30 m lot with the start near the bottom and one roomy bay near the top, closed by walls
// just outside the map's edge (so that the lot's own walls can run up to the edge).
class LevelGeometryTest : public ::testing::Test {
protected:
    LevelGeometryTest() {
        options_.carLengthM = 5.0F;
        options_.carWidthM = 2.0F;
        level_.mode = 0;
        level_.level = 1;
        level_.widthM = 20.0F;
        level_.heightM = 30.0F;
        level_.starts.push_back({{0.0F, -10.0F}, 0.0F});
        level_.targets.push_back({1, "Target 1", "P", {{0.0F, 10.0F}, {2.0F, 4.0F}, 0.0F}});
        AddWall(-10.3F, -15.3F, 10.3F, -15.0F);
        AddWall(-10.3F, -15.0F, -10.0F, 15.0F);
        AddWall(10.0F, -15.0F, 10.3F, 15.0F);
        AddWall(-10.3F, 15.0F, 10.3F, 15.3F);
    }

    void AddWall(float x0, float z0, float x1, float z1) {
        level_.obstacles.push_back(
            {LevelObstacle::Kind::Wall,
             "Wall",
             {{(x0 + x1) / 2.0F, (z0 + z1) / 2.0F}, {(x1 - x0) / 2.0F, (z1 - z0) / 2.0F}, 0.0F},
             std::nullopt});
    }

    std::set<Fault> Check() const { return Faults(LevelChecker(options_).Check(level_)); }

    // The four walls round the lot come first.
    static constexpr std::size_t EDGE_PIECES = 4;

    velmora::levelcheck::LevelCheckOptions options_;
    LevelDescription level_;
};

TEST_F(LevelGeometryTest, TheStartFootprintFollowsTheHeading) {
    // 1.6 m to the right of the start: clear of a car facing forward (half width 1 m), not of
    // one turned to face the right (half length 2.5 m).
    AddWall(1.6F, -10.5F, 2.0F, -9.5F);
    EXPECT_EQ(Check(), std::set<Fault>{});
    level_.starts[0].headingDegrees = 90.0F;
    EXPECT_EQ(Check(), std::set<Fault>{Fault::StartBlocked});
    // Facing the right at the lot's left edge, the car's back would stick out of the map.
    level_.obstacles.resize(EDGE_PIECES);
    level_.starts[0].position.x = -8.0F;
    EXPECT_EQ(Check(), std::set<Fault>{Fault::StartBlocked});
}

TEST_F(LevelGeometryTest, APassageMustTakeTheCarsWidth) {
    struct Case {
        float gapM;
        bool reachable;
    };
    for (const Case c : {Case{1.9F, false}, Case{2.3F, true}, Case{4.0F, true}}) {
        level_.obstacles.resize(EDGE_PIECES);
        AddWall(-10.0F, 0.0F, -c.gapM / 2.0F, 0.5F);
        AddWall(c.gapM / 2.0F, 0.0F, 10.0F, 0.5F);
        EXPECT_EQ(Check().count(Fault::Unreachable) == 0, c.reachable) << c.gapM;
    }
}

TEST_F(LevelGeometryTest, GatesCountOpenAndTargetsAreReachedInPlayOrder) {
    // A wall across the lot with a gated passage.
    AddWall(-10.0F, 0.0F, -3.0F, 0.5F);
    AddWall(3.0F, 0.0F, 10.0F, 0.5F);
    level_.gates.push_back({"Gate 1",
                            {{0.0F, 0.25F}, {3.0F, 0.15F}, 0.0F},
                            velmora::LevelGate::Hinge::Left,
                            1,
                            -50.0F,
                            2.0F});
    EXPECT_EQ(Check(), std::set<Fault>{});

    // A second target walled in behind the first: only the leg to it fails.
    AddWall(5.0F, 8.0F, 10.0F, 8.5F);
    AddWall(5.0F, 8.5F, 5.5F, 15.0F);
    level_.targets.push_back({2, "Target 2", "2", {{7.5F, 11.8F}, {1.6F, 3.1F}, 0.0F}});
    const auto issues = LevelChecker(options_).Check(level_);
    ASSERT_EQ(Faults(issues), std::set<Fault>{Fault::Unreachable});
    ASSERT_EQ(issues.size(), 1U);
    EXPECT_NE(issues[0].message.find("target 2 \"Target 2\" cannot be reached from target 1"),
              std::string::npos)
        << issues[0].message;
}

TEST_F(LevelGeometryTest, BaySizeComparesShortWithWidthAndLongWithLength) {
    // Needs 3.2 x 6.2 m at mode 0, level 1 (margin 1.2 m): a turned bay counts the same.
    struct Case {
        float width;
        float length;
        float yaw;
        bool fits;
    };
    for (const Case c :
         {Case{3.2F, 6.2F, 0.0F, true}, Case{6.2F, 3.2F, 90.0F, true}, Case{6.2F, 3.2F, 0.0F, true},
          Case{3.1F, 7.0F, 0.0F, false}, Case{3.4F, 6.1F, 30.0F, false}}) {
        level_.targets[0].bay = {{0.0F, 10.0F}, {c.width / 2.0F, c.length / 2.0F}, c.yaw};
        EXPECT_EQ(Check().count(Fault::BaySize) == 0, c.fits) << c.width << " x " << c.length;
    }
}

TEST_F(LevelGeometryTest, OnlySolidCollidersCloseTheLotsEdge) {
    // The top wall is replaced by two walls along the map's top edge with a gap from x = -1 m
    // (map x 9 m) that may hold something; the narrowest car is 1.8 m wide.
    options_.narrowestCarWidthM = 1.8F;
    using Kind = LevelObstacle::Kind;
    struct Case {
        const char* what;
        float gapM;
        std::optional<Kind> filler;
        bool gate;
        bool closed;
    };
    const Case cases[] = {
        {"a gap narrower than the car", 1.7F, std::nullopt, false, true},
        {"a gap the car gets through", 2.0F, std::nullopt, false, false},
        {"a kerb, which the car drives over", 3.0F, Kind::Kerb, false, false},
        {"a gate, which lifts", 3.0F, std::nullopt, true, false},
        {"a barrier", 3.0F, Kind::Barrier, false, true},
        {"a parked car", 3.0F, Kind::ParkedCar, false, true},
    };
    for (const Case& c : cases) {
        level_.obstacles.resize(EDGE_PIECES - 1);
        level_.gates.clear();
        AddWall(-10.3F, 14.7F, -1.0F, 15.0F);
        AddWall(-1.0F + c.gapM, 14.7F, 10.3F, 15.0F);
        const OrientedBox inGap{{-1.0F + c.gapM / 2.0F, 14.85F}, {c.gapM / 2.0F, 0.15F}, 0.0F};
        if (c.filler) {
            level_.obstacles.push_back({*c.filler, "Filler", inGap, std::nullopt});
        }
        if (c.gate) {
            level_.gates.push_back(
                {"Gate 1", inGap, velmora::LevelGate::Hinge::Left, 1, -80.0F, 2.0F});
        }
        const auto issues = LevelChecker(options_).Check(level_);
        EXPECT_EQ(Faults(issues).count(Fault::OpenEdge) == 0, c.closed) << c.what;
        if (!c.closed) {
            // The gap is named where it is, in map metres.
            const auto gaps = velmora::levelcheck::FindEdgeGaps(level_, {1.8F, 0.1F, 0.05F});
            ASSERT_EQ(gaps.size(), 1U) << c.what;
            EXPECT_EQ(gaps[0].side, velmora::levelcheck::EdgeGap::Side::Top) << c.what;
            EXPECT_NEAR(gaps[0].fromM, 9.0F, 0.15F) << c.what;
            EXPECT_NEAR(gaps[0].toM, 9.0F + c.gapM, 0.15F) << c.what;
        }
    }
}

TEST(LevelCheckTest, ReadsTheCatalogueAndTheSlotOfALevelFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velmora-levelcheck-test";
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "cars.json") << R"({"Data": [
            {"vehicleID": 1, "physics": {"lengthM": 4.0, "widthM": 2.1}},
            {"vehicleID": 2, "physics": {"lengthM": 5.0, "widthM": 1.8}},
            {"vehicleID": 3, "physics": {"widthM": 9.0}}]})";
        std::ofstream(folder / "bad.json") << R"({"Data": 3})";
    }
    const auto catalogue = velmora::levelcheck::ReadCarCatalogue(folder / "cars.json");
    EXPECT_TRUE(catalogue.error.empty());
    EXPECT_EQ(catalogue.cars.size(), 2U);
    // The longest and the widest may be different cars.
    EXPECT_FLOAT_EQ(catalogue.MaxLengthM(), 5.0F);
    EXPECT_FLOAT_EQ(catalogue.MaxWidthM(), 2.1F);
    EXPECT_FALSE(velmora::levelcheck::ReadCarCatalogue(folder / "bad.json").error.empty());
    EXPECT_FALSE(velmora::levelcheck::ReadCarCatalogue(folder / "none.json").error.empty());
    std::filesystem::remove_all(folder);

    using velmora::levelcheck::SlotFromPath;
    const auto slot = SlotFromPath("content/levels/type-2/level-10.tmj");
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->mode, 1);
    EXPECT_EQ(slot->level, 10);
    for (const char* path : {"type-5/level-1.tmj", "type-1/level-25.tmj", "type-1/level-01.tmj",
                             "type-1/level-1.json", "levels/level-3.tmj", "type-1x/level-1.tmj"}) {
        EXPECT_FALSE(SlotFromPath(path).has_value()) << path;
    }
}

}  // namespace
