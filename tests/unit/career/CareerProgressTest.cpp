// The career's rules on an in-memory store: the unlock record's keys, the percentage with the
// mode-4 mark, advancing after a win (last level of a mode, of the career, a replay) and after a
// skip (counted as completed, no upload, the guard at the career's end), and the reward lookup.
#include "career/CareerProgress.h"

#include <gtest/gtest.h>

#include <cmath>  // std::nanf
#include <optional>

#include <string>

#include "career/LevelsMenu.h"
#include "platform/runtime/Log.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"

namespace {

class CareerProgressTest : public ::testing::Test {
protected:
    // The uploads the career asked the cloud sync for.
    std::size_t Uploads() const {
        return uploadsLog.Count(velmora::LogLevel::Info, "GAMESERVICES: UpdateSavedGame");
    }

    // Unlocks levels 0 .. count - 1 of a mode.
    static void UnlockFirst(int type, int count) {
        for (int n = 0; n < count; ++n) {
            LevelsMenu::SetLevelUnlocked(type, n, true);
        }
    }
    // The unusual fallback tells a missing key from a stored 0: a key that was never written reads
    // as -99.
    int Int(const std::string& key, int fallback = -99) { return store.GetInt(key, fallback); }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::LogCapture uploadsLog;
};

TEST_F(CareerProgressTest, TheUnlockRecordIsOneFlagPerLevelUnderItsPlainDecimalKey) {
    LevelsMenu::SetLevelUnlocked(3, 17, true);
    EXPECT_EQ(Int("LEVEL_TYPE_3_LEVEL_17"), 1);
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(3, 17));
    LevelsMenu::SetLevelUnlocked(3, 17, false);
    // Locking a level writes 0 and keeps the key; had the key been removed, this would read -99.
    EXPECT_EQ(Int("LEVEL_TYPE_3_LEVEL_17"), 0);
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(3, 17));
    // Only exactly 1 is set.
    store.SetInt("LEVEL_TYPE_1_LEVEL_0", 2);
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(1, 0));
    // A mode is open through the flag of its level 0, so the stored 2 leaves the mode closed as
    // well.
    EXPECT_FALSE(CareerProgress::IsModeOpen(1));
}

// A mode has 24 levels, and a level counts as completed once the next one's flag is set. With 13
// unlocked, 12 count: 12 * 100 / 24 = 50. With 24 unlocked, 23 count: 2300 / 24 is cut down to 95.
// The last level has no successor in its own mode, so level 0 of the next mode stands in for it
// and brings 100.
TEST_F(CareerProgressTest, PercentCountsALevelWhenTheOneAfterItIsUnlocked) {
    struct Case {
        const char* what;
        int type;
        int unlockedInMode;  // levels 0 .. n - 1 of the mode
        bool nextModeOpen;
        int percent;
    };
    const Case cases[] = {
        {"fresh install", 0, 1, false, 0},
        {"one level won", 0, 2, false, 4},
        {"twelve won", 0, 13, false, 50},
        {"all but the last", 0, 24, false, 95},
        {"the last through the next mode", 0, 24, true, 100},
        {"hardcore without the mark", 3, 24, false, 95},
        {"hardcore with the mode-4 mark", 3, 24, true, 100},
        {"a closed mode", 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velmora::MemoryPreferenceStore fresh;
        // Each row gets an empty store that replaces the fixture's until the end of the iteration;
        // flags left from an earlier row would otherwise raise the percentage.
        velmora::ScopedPreferenceStore use(fresh);
        UnlockFirst(c.type, c.unlockedInMode);
        // For type 3 this writes level 0 of type 4, which is no playable mode but only the mark
        // that the last hardcore level is done.
        if (c.nextModeOpen) {
            LevelsMenu::SetLevelUnlocked(c.type + 1, 0, true);
        }
        EXPECT_EQ(CareerProgress::CompletedPercent(c.type), c.percent);
    }
    // Types outside 0 to 3 give 0, on either side of the range.
    EXPECT_EQ(CareerProgress::CompletedPercent(4), 0);
    EXPECT_EQ(CareerProgress::CompletedPercent(-1), 0);
}

TEST_F(CareerProgressTest, ModesOpenInTurnAndClosedOnesCarryTheirWarning) {
    LevelsMenu::SetLevelUnlocked(0, 0, true);
    EXPECT_TRUE(CareerProgress::IsModeOpen(0));
    for (int type = 1; type < 4; ++type) {
        EXPECT_FALSE(CareerProgress::IsModeOpen(type)) << type;
    }
    // Mode 0 has no mode before it to complete, so its warning is empty; the others name the mode
    // that comes just before them.
    EXPECT_EQ(CareerProgress::LockedWarningTerm(0), "");
    EXPECT_EQ(CareerProgress::LockedWarningTerm(1), "Complete starter mode to unlock");
    EXPECT_EQ(CareerProgress::LockedWarningTerm(2), "Complete time mode to unlock");
    EXPECT_EQ(CareerProgress::LockedWarningTerm(3), "Complete hard mode to unlock");
    EXPECT_EQ(CareerProgress::ModeTitleTerm(3), "Hardcore mode");
    // There is no mode 4 to open, even once its mark is written.
    LevelsMenu::SetLevelUnlocked(4, 0, true);
    EXPECT_FALSE(CareerProgress::IsModeOpen(4));
    EXPECT_EQ(CareerProgress::ModeTitleTerm(4), "");
}

TEST_F(CareerProgressTest, WinningALevelUnlocksAndSelectsTheNextAndAsksForTheUpload) {
    UnlockFirst(0, 1);
    CareerProgress::SetSelection(0, 0);
    EXPECT_TRUE(CareerProgress::AdvanceAfterWin());
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(0, 1));
    EXPECT_EQ(Int("PLAYER_LEVEL_SELECTED_TYPE"), 0);
    EXPECT_EQ(Int("PLAYER_LEVEL_SELECTED_NUMBER"), 1);
    EXPECT_EQ(Uploads(), 1U);
    EXPECT_EQ(CareerProgress::CompletedPercent(0), 4);
}

// Levels are numbered from 0, so 23 is the last. Winning it sets a single flag, level 0 of mode 1,
// and that flag does two jobs: it completes mode 0 at 100 percent and opens mode 1. Mode 1 itself
// stays at 0 percent because its level 1 is still locked.
TEST_F(CareerProgressTest, WinningTheLastLevelOfStarterModeOpensTimeMode) {
    UnlockFirst(0, 24);
    CareerProgress::SetSelection(0, 23);
    EXPECT_FALSE(CareerProgress::IsModeOpen(1));
    EXPECT_TRUE(CareerProgress::AdvanceAfterWin());
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(1, 0));
    EXPECT_TRUE(CareerProgress::IsModeOpen(1));
    EXPECT_EQ(CareerProgress::SelectedType(), 1);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 0);
    EXPECT_EQ(CareerProgress::CompletedPercent(0), 100);
    EXPECT_EQ(CareerProgress::CompletedPercent(1), 0);
    EXPECT_FALSE(CareerProgress::IsCareerComplete());
}

TEST_F(CareerProgressTest, WinningTheLastHardcoreLevelWritesTheMarkAndNoLevelFollows) {
    UnlockFirst(3, 24);
    CareerProgress::SetSelection(3, 23);
    EXPECT_FALSE(CareerProgress::AdvanceAfterWin());
    EXPECT_EQ(Int("LEVEL_TYPE_4_LEVEL_0"), 1);
    EXPECT_EQ(CareerProgress::SelectedType(), 4);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 0);
    EXPECT_EQ(CareerProgress::CompletedPercent(3), 100);
    EXPECT_TRUE(CareerProgress::IsCareerComplete());
    EXPECT_EQ(Uploads(), 1U);
}

// Levels 0 to 5 are open and level 2 is replayed. The selection moves to 3, the level after the
// replayed one, not to 5, the furthest one open.
TEST_F(CareerProgressTest, ReplayingAWonLevelMovesTheSelectionToTheOneAfterIt) {
    UnlockFirst(0, 6);
    CareerProgress::SetSelection(0, 2);
    EXPECT_TRUE(CareerProgress::AdvanceAfterWin());
    EXPECT_EQ(Int("LEVEL_TYPE_0_LEVEL_3"), 1);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 3);
    // Nothing further opened: the percentage is the same as before the replay.
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(0, 6));
    // Six unlocked levels mean five completed ones: 500 / 24 gives 20.
    EXPECT_EQ(CareerProgress::CompletedPercent(0), 5 * 100 / 24);
}

TEST_F(CareerProgressTest, ASkipCountsAsCompletedWithoutAnUpload) {
    struct Case {
        int type;
        int level;
        int nextType;
        int nextLevel;
        bool levelFollows;
    };
    const Case cases[] = {
        {0, 0, 0, 1, true}, {1, 22, 1, 23, true}, {1, 23, 2, 0, true}, {2, 23, 3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
        velmora::MemoryPreferenceStore fresh;
        velmora::ScopedPreferenceStore use(fresh);
        UnlockFirst(c.type, c.level + 1);
        CareerProgress::SetSelection(c.type, c.level);
        EXPECT_EQ(CareerProgress::AdvanceAfterSkip(), c.levelFollows);
        EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(c.nextType, c.nextLevel));
        EXPECT_EQ(CareerProgress::SelectedType(), c.nextType);
        EXPECT_EQ(CareerProgress::SelectedLevel(), c.nextLevel);
        EXPECT_EQ(CareerProgress::CompletedPercent(c.type), (c.level + 1) * 100 / 24);
    }
    EXPECT_EQ(Uploads(), 0U);
}

TEST_F(CareerProgressTest, SkippingTheLastHardcoreLevelCompletesTheCareerAndSaysNoLevelFollows) {
    velmora::LogCapture log;
    UnlockFirst(3, 24);
    CareerProgress::SetSelection(3, 23);
    EXPECT_FALSE(CareerProgress::AdvanceAfterSkip());
    EXPECT_TRUE(CareerProgress::IsCareerComplete());
    EXPECT_EQ(CareerProgress::CompletedPercent(3), 100);
    EXPECT_EQ(CareerProgress::SelectedType(), 4);
    EXPECT_EQ(Uploads(), 0U);
    EXPECT_TRUE(log.Contains(
        "CareerProgress | AdvanceAfterSkip | the last level was skipped, the career is complete"));
}

TEST_F(CareerProgressTest, ASelectionPastTheCareerAdvancesNothing) {
    velmora::LogCapture log;
    CareerProgress::SetSelection(4, 0);
    EXPECT_FALSE(CareerProgress::AdvanceAfterWin());
    EXPECT_FALSE(CareerProgress::AdvanceAfterSkip());
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(4, 1));
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(5, 0));
    EXPECT_EQ(CareerProgress::SelectedType(), 4);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 0);
    EXPECT_EQ(Uploads(), 0U);
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "is not a career level"), 2U);
}

TEST_F(CareerProgressTest, AWinKeepsTheBestTimeUnderItsOwnKeyAndOnlyAFasterOneReplacesIt) {
    EXPECT_EQ(CareerProgress::BestTime(0, 4), std::nullopt);
    CareerProgress::RecordWin(0, 4, 102.5F);
    EXPECT_FLOAT_EQ(store.GetFloat("CAREER_BEST_TIME_0_4", -1.0F), 102.5F);
    ASSERT_TRUE(CareerProgress::BestTime(0, 4).has_value());
    CareerProgress::RecordWin(0, 4, 130.0F);
    EXPECT_FLOAT_EQ(*CareerProgress::BestTime(0, 4), 102.5F)
        << "a slower win replaced the best time";
    CareerProgress::RecordWin(0, 4, 61.0F);
    EXPECT_FLOAT_EQ(*CareerProgress::BestTime(0, 4), 61.0F);
    EXPECT_TRUE(CareerProgress::IsLevelCompleted(0, 4)) << "a recorded win completes the level";
    EXPECT_EQ(CareerProgress::BestTime(0, 5), std::nullopt) << "another level shares the time";

    // Nothing outside the career, and no time that is no time.
    const struct {
        int type;
        int level;
        float seconds;
    } refused[] = {
        {4, 0, 10.0F}, {-1, 0, 10.0F}, {0, 24, 10.0F}, {1, 2, -3.0F}, {1, 2, std::nanf("")}};
    for (const auto& c : refused) {
        CareerProgress::RecordWin(c.type, c.level, c.seconds);
        EXPECT_EQ(CareerProgress::BestTime(c.type, c.level), std::nullopt)
            << c.type << "/" << c.level;
    }
    EXPECT_EQ(store.GetFloat("CAREER_BEST_TIME_4_0", -1.0F), -1.0F);
}

TEST_F(CareerProgressTest, ALevelIsCompletedWhenWonOrWhenTheOneAfterItIsOpen) {
    // Won before times were kept, or skipped: the next level is open, as the percentage counts.
    UnlockFirst(0, 3);
    EXPECT_TRUE(CareerProgress::IsLevelCompleted(0, 0));
    EXPECT_TRUE(CareerProgress::IsLevelCompleted(0, 1));
    EXPECT_FALSE(CareerProgress::IsLevelCompleted(0, 2));
    // The last level of a mode counts once the next mode is open.
    EXPECT_FALSE(CareerProgress::IsLevelCompleted(0, 23));
    LevelsMenu::SetLevelUnlocked(1, 0, true);
    EXPECT_TRUE(CareerProgress::IsLevelCompleted(0, 23));
    EXPECT_FALSE(CareerProgress::IsLevelCompleted(5, 0));
}

TEST_F(CareerProgressTest, RewardsComeFromTheModesTablesAndAreZeroOutsideThem) {
    struct Case {
        int type;
        int level;
        int reward;
    };
    const Case cases[] = {{0, 0, 500},   {0, 23, 2800}, {1, 19, 5000},  {1, 20, 5100},
                          {2, 19, 8000}, {3, 10, 9950}, {3, 11, 10000}, {3, 23, 13500},
                          {4, 0, 0},     {-1, 0, 0},    {0, 24, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CareerProgress::LevelReward(c.type, c.level), c.reward)
            << c.type << "/" << c.level;
    }
}

}  // namespace
