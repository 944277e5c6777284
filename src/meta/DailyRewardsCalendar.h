// DailyRewardsCalendar: the rules of the 28-day gift calendar apart from its screen: the gift of
// each day and its two labels, the local date stamp a claim is stored under, and which day (if
// any) is offered on the local date given what was claimed last.
//
// The clock is the device's and may be changed by the player; only a local date later than the
// last claim's offers the next gift, so no local date ever gives two gifts by the clock being set
// back. A clock that reads one or two days before the last claim (a time-zone change, a corrected
// clock) offers nothing until its date passes the claim's. One that reads more than two days
// before it means the claim was made under a clock set ahead: today then counts as claimed and
// becomes the claim date, so the next local day offers the next gift instead of the player
// waiting for that far date. A clock set ahead cannot be told from time passing: its date is
// simply a later day. A missed day skips nothing: the next visit offers the next number.
#pragma once

#include <array>    // std::array
#include <chrono>   // std::chrono::sys_days
#include <cstdint>  // std::int32_t
#include <optional>
#include <string>
#include <string_view>

namespace velmora {
struct LocalDateTime;
}  // namespace velmora

class DailyRewardsCalendar {
public:
    static constexpr std::int32_t DAYS = 28;
    static constexpr std::int32_t WEEKS = 4;
    static constexpr std::int32_t DAYS_PER_WEEK = 7;
    // The six ordinary days of every week, in order: cash, gold, cash, gold, cash, gold.
    static constexpr std::array<std::int32_t, 6> WEEKDAY_AMOUNTS = {3000, 10, 5000, 20, 7000, 30};
    // An ordinary amount from here on is cash; below it, gold.
    static constexpr std::int32_t CASH_FROM = 1000;
    // The gold of days 14 and 28.
    static constexpr std::int32_t SEVENTH_DAY_GOLD = 100;
    // The most days a clock may read before the last claim and still be believed.
    static constexpr int TRUSTED_DAYS_BACK = 2;
    // The prize cars of days 7 and 21.
    static constexpr std::int32_t SPORT_CAR_ID = 24;
    static constexpr std::int32_t LUX_CAR_ID = 14;
    static constexpr std::int32_t SPORT_CAR_DAY = 7;
    static constexpr std::int32_t LUX_CAR_DAY = 21;
    // The terms of the cells and of the confirmation (the latter spelled with a small c).
    static constexpr std::string_view SPORT_CAR_TERM = "Sport Car";
    static constexpr std::string_view LUX_CAR_TERM = "Lux Car";
    static constexpr std::string_view SPORT_CAR_CONFIRM_TERM = "Sport car";
    static constexpr std::string_view LUX_CAR_CONFIRM_TERM = "Lux car";
    static constexpr std::string_view GOLD_TERM = "Gold";

    struct Gift {
        enum class Kind { Cash, Gold, Car };
        Kind kind = Kind::Cash;
        // Cash or gold paid; 0 for a car.
        std::int32_t amount = 0;
        // The catalogue id of a car; 0 otherwise.
        std::int32_t vehicleID = 0;
    };

    static bool IsDay(std::int32_t day) { return day >= 1 && day <= DAYS; }
    // Days 7, 14, 21 and 28.
    static bool IsSeventhDay(std::int32_t day) { return IsDay(day) && day % DAYS_PER_WEEK == 0; }
    // The gift of a day of 1 to 28; an empty cash gift for any other number.
    static Gift GiftOf(std::int32_t day);
    // The cell's value text: "$3000", 10 and a double quote, the car's name, or 100, a double
    // quote, a space and the translation of "Gold" upper-cased.
    static std::string CellLabel(std::int32_t day);
    // The confirmation's value text: "$3000", 10 and a double quote, the car's name (the
    // small-c term), or 100 and a double quote.
    static std::string ConfirmationLabel(std::int32_t day);

    // Day (two digits), month (two digits) and year, no separators: 5 March 2024 is "05032024".
    static std::string DateStamp(const velmora::LocalDateTime& date);
    // The date a stamp names; nothing for a stamp that names none ("-1", a damaged value).
    static std::optional<std::chrono::sys_days> ParseStamp(std::string_view stamp);

    enum class Status {
        // The day `day` can be claimed today.
        Offered,
        // Today's gift was claimed.
        ClaimedToday,
        // The clock reads one or two days before the last claim: nothing until that date passes.
        ClockWentBack,
        // The last claim is dated more than two days ahead of the clock: today counts as claimed
        // and Today() stores it as the claim date.
        ClaimedAhead,
        // All 28 days are claimed: the calendar is never shown again.
        Complete,
    };
    struct Offer {
        Status status = Status::Complete;
        // The day offered (Offered only); 0 otherwise.
        std::int32_t day = 0;
    };
    // What is offered on `today` after claiming day `lastReward` on `lastDate`.
    static Offer OfferOn(std::int32_t lastReward, std::string_view lastDate,
                         const velmora::LocalDateTime& today);
    // The same from the store ("LAST_REWARD", "LAST_REWARD_DATE") and the local clock. On
    // ClaimedAhead, today's stamp replaces the stored date (with a warning).
    static Offer Today();
};
