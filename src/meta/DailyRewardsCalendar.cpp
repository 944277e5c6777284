// The calendar's gifts, labels, date stamps and the rule of the day offered.
#include "meta/DailyRewardsCalendar.h"

#include <algorithm>  // std::all_of
#include <cctype>     // std::isdigit
#include <cstdio>     // std::snprintf

#include "core/PreferenceKeys.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "ui/ViewKit.h"

namespace {

// The gold sign of the labels: one double-quote character after the amount.
constexpr char GOLD_SIGN = '"';

std::int32_t WeekdayAmount(std::int32_t day) {
    return DailyRewardsCalendar::WEEKDAY_AMOUNTS[static_cast<std::size_t>(
        (day - 1) % DailyRewardsCalendar::DAYS_PER_WEEK)];
}

std::string AmountLabel(std::int32_t amount) {
    if (amount >= DailyRewardsCalendar::CASH_FROM) {
        return "$" + std::to_string(amount);
    }
    return std::to_string(amount) + GOLD_SIGN;
}

std::chrono::sys_days DayOf(const velmora::LocalDateTime& date) {
    using namespace std::chrono;
    return sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                    day{static_cast<unsigned>(date.day)}};
}

}  // namespace

DailyRewardsCalendar::Gift DailyRewardsCalendar::GiftOf(std::int32_t day) {
    if (!IsDay(day)) {
        return {};
    }
    if (day == SPORT_CAR_DAY) {
        return {Gift::Kind::Car, 0, SPORT_CAR_ID};
    }
    if (day == LUX_CAR_DAY) {
        return {Gift::Kind::Car, 0, LUX_CAR_ID};
    }
    if (IsSeventhDay(day)) {
        return {Gift::Kind::Gold, SEVENTH_DAY_GOLD, 0};
    }
    const std::int32_t amount = WeekdayAmount(day);
    return {amount >= CASH_FROM ? Gift::Kind::Cash : Gift::Kind::Gold, amount, 0};
}

std::string DailyRewardsCalendar::CellLabel(std::int32_t day) {
    if (day == SPORT_CAR_DAY) {
        return QUARVEN::UISystem::Translate(SPORT_CAR_TERM);
    }
    if (day == LUX_CAR_DAY) {
        return QUARVEN::UISystem::Translate(LUX_CAR_TERM);
    }
    if (IsSeventhDay(day)) {
        return std::to_string(SEVENTH_DAY_GOLD) + GOLD_SIGN + " " +
               QUARVEN::UISystem::Upper(GOLD_TERM);
    }
    return IsDay(day) ? AmountLabel(WeekdayAmount(day)) : std::string();
}

std::string DailyRewardsCalendar::ConfirmationLabel(std::int32_t day) {
    if (day == SPORT_CAR_DAY) {
        return QUARVEN::UISystem::Translate(SPORT_CAR_CONFIRM_TERM);
    }
    if (day == LUX_CAR_DAY) {
        return QUARVEN::UISystem::Translate(LUX_CAR_CONFIRM_TERM);
    }
    if (IsSeventhDay(day)) {
        return std::to_string(SEVENTH_DAY_GOLD) + GOLD_SIGN;
    }
    return IsDay(day) ? AmountLabel(WeekdayAmount(day)) : std::string();
}

std::string DailyRewardsCalendar::DateStamp(const velmora::LocalDateTime& date) {
    char dayAndMonth[8];
    std::snprintf(dayAndMonth, sizeof dayAndMonth, "%02d%02d", date.day % 100, date.month % 100);
    return dayAndMonth + std::to_string(date.year);
}

std::optional<std::chrono::sys_days> DailyRewardsCalendar::ParseStamp(std::string_view stamp) {
    // Two digits of day, two of month, then a year of one to four digits.
    if (stamp.size() < 5 || stamp.size() > 8 ||
        !std::all_of(stamp.begin(), stamp.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    const auto number = [&stamp](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            value = value * 10 + (stamp[i] - '0');
        }
        return value;
    };
    using namespace std::chrono;
    const year_month_day date{year{number(4, stamp.size() - 4)},
                              month{static_cast<unsigned>(number(2, 2))},
                              day{static_cast<unsigned>(number(0, 2))}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days{date};
}

DailyRewardsCalendar::Offer DailyRewardsCalendar::OfferOn(std::int32_t lastReward,
                                                          std::string_view lastDate,
                                                          const velmora::LocalDateTime& today) {
    // A negative count read from the store counts as nothing claimed yet.
    const std::int32_t claimed = std::max(lastReward, 0);
    if (claimed >= DAYS) {
        return {Status::Complete, 0};
    }
    if (lastDate == DateStamp(today)) {
        return {Status::ClaimedToday, 0};
    }
    const std::optional<std::chrono::sys_days> claimedOn = ParseStamp(lastDate);
    if (claimedOn && *claimedOn > DayOf(today)) {
        const auto daysBack = (*claimedOn - DayOf(today)).count();
        return {daysBack > TRUSTED_DAYS_BACK ? Status::ClaimedAhead : Status::ClockWentBack, 0};
    }
    return {Status::Offered, claimed + 1};
}

DailyRewardsCalendar::Offer DailyRewardsCalendar::Today() {
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    const std::int32_t lastReward =
        store.GetInt(PreferenceKeys::LAST_REWARD, PreferenceDefaults::LAST_REWARD);
    const std::string lastDate = store
                                     .GetString(PreferenceKeys::LAST_REWARD_DATE,
                                                std::string(PreferenceDefaults::LAST_REWARD_DATE))
                                     .value_or(std::string(PreferenceDefaults::LAST_REWARD_DATE));
    const velmora::LocalDateTime now = velmora::LocalClock::Now();
    const Offer offer = OfferOn(lastReward, lastDate, now);
    if (offer.status == Status::ClaimedAhead) {
        const std::string today = DateStamp(now);
        velmora::Log::Warning("[DailyRewardsSystem] The last claim on " + lastDate +
                              " is dated days after today, " + today + ": today counts as claimed");
        store.SetString(PreferenceKeys::LAST_REWARD_DATE, today);
    }
    return offer;
}
