// The local clock: parsing the pinned date and time, and a pinned clock advancing with the
// runtime's unscaled time across midnight and month ends.
#include <gtest/gtest.h>

#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace {

using velmora::LocalClock;
using velmora::LocalDateTime;

TEST(LocalClockTest, ParsesDatesAndTimesAndRefusesMalformedOnes) {
    const auto parsed = LocalClock::Parse("2026-02-28", "23:59");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->year, 2026);
    EXPECT_EQ(parsed->month, 2);
    EXPECT_EQ(parsed->day, 28);
    EXPECT_EQ(parsed->hour, 23);
    EXPECT_EQ(parsed->minute, 59);
    const auto noon = LocalClock::Parse("2024-02-29", "");
    ASSERT_TRUE(noon.has_value());
    EXPECT_EQ(noon->hour, 12);
    for (const auto& [date, time] :
         std::vector<std::pair<std::string, std::string>>{{"2026-02-29", ""},
                                                          {"2026-13-01", ""},
                                                          {"2026-1-1x", ""},
                                                          {"26-01-01x", ""},
                                                          {"", "24:00"},
                                                          {"", "12:60"},
                                                          {"", "7"},
                                                          {"2026-01-01", "12:00pm"},
                                                          {"1969-12-31", ""}}) {
        EXPECT_FALSE(LocalClock::Parse(date, time).has_value()) << date << " " << time;
    }
}

TEST(LocalClockTest, APinnedClockAdvancesWithUnscaledTime) {
    velmora::Runtime runtime;
    // Scale 0 stops game time, so only unscaled time can move the clock.
    velmora::Time::SetTimeScale(0.0F);
    LocalClock::Pin(LocalDateTime{2026, 12, 31, 23, 59, 30});
    // 2700 frames of 1/60 s make 45 s, which takes 23:59:30 to 00:00:15 and rolls over the day,
    // month and year together.
    for (int frame = 0; frame < 60 * 45; ++frame) {
        runtime.Tick(1.0 / 60.0);
    }
    const LocalDateTime now = LocalClock::Now();
    LocalClock::Unpin();
    EXPECT_EQ(now.year, 2027);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    // The tolerance of one second absorbs the rounding of 2700 added steps.
    EXPECT_NEAR(now.second, 15, 1);
    EXPECT_FALSE(LocalClock::pinned());
}

}  // namespace
