// Local date and time: the device clock, or a pinned start advanced by the runtime's unscaled time.
#include "platform/runtime/LocalClock.h"

#include <cstdio>  // std::sscanf
#include <ctime>   // std::time, localtime_r

#include "platform/runtime/Time.h"

namespace velmora {

namespace {

// Now either reads the device clock or, while pinned, adds the unscaled time elapsed since Pin to
// the chosen start. The pinned start is kept as a count of seconds, so carrying into the next
// minute, day or year falls out of the conversion back to calendar fields. Parse is independent of
// the pin and fills omitted parts from the device date and noon.
struct ClockState {
    bool pinned = false;
    std::chrono::sys_seconds start{};
    double pinnedAtUnscaledTime = 0.0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

std::chrono::sys_seconds ToSeconds(const LocalDateTime& value) {
    using namespace std::chrono;
    // The fields are counted as if they were UTC, so no time zone or daylight saving shift enters
    // the pinned clock.
    const sys_days days = year{value.year} / month{static_cast<unsigned>(value.month)} /
                          day{static_cast<unsigned>(value.day)};
    return days + hours{value.hour} + minutes{value.minute} + seconds{value.second};
}

LocalDateTime FromSeconds(std::chrono::sys_seconds value) {
    using namespace std::chrono;
    const sys_days days = floor<std::chrono::days>(value);
    const year_month_day date{days};
    const hh_mm_ss clock{value - days};
    return LocalDateTime{static_cast<int>(date.year()),
                         static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())),
                         static_cast<int>(clock.hours().count()),
                         static_cast<int>(clock.minutes().count()),
                         static_cast<int>(clock.seconds().count())};
}

LocalDateTime DeviceNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

LocalDateTime LocalClock::Now() {
    const ClockState& state = State();
    if (!state.pinned) {
        return DeviceNow();
    }
    // Fractions of a second are cut off. Pinned at 23:59:30, the clock shows 00:00:15 of the next
    // day after 45.8 seconds.
    const auto elapsed = std::chrono::seconds(
        static_cast<long long>(Time::unscaledTime() - state.pinnedAtUnscaledTime));
    return FromSeconds(state.start + elapsed);
}

void LocalClock::Pin(const LocalDateTime& start) {
    ClockState& state = State();
    state.pinned = true;
    state.start = ToSeconds(start);
    // Now subtracts this reading, so pinning again restarts the elapsed time from zero.
    state.pinnedAtUnscaledTime = Time::unscaledTime();
}

void LocalClock::Unpin() {
    State().pinned = false;
}

bool LocalClock::pinned() {
    return State().pinned;
}

std::optional<LocalDateTime> LocalClock::Parse(const std::string& date, const std::string& time) {
    LocalDateTime result = DeviceNow();
    result.hour = 12;
    result.minute = 0;
    result.second = 0;
    if (!date.empty()) {
        int y = 0, m = 0, d = 0;
        char tail = 0;
        if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) {
            return std::nullopt;
        }
        const std::chrono::year_month_day ymd{std::chrono::year{y},
                                              std::chrono::month{static_cast<unsigned>(m)},
                                              std::chrono::day{static_cast<unsigned>(d)}};
        if (!ymd.ok() || y < 1970 || y > 9999) {
            return std::nullopt;
        }
        result.year = y;
        result.month = m;
        result.day = d;
    }
    if (!time.empty()) {
        int h = 0, min = 0;
        char tail = 0;
        if (std::sscanf(time.c_str(), "%2d:%2d%c", &h, &min, &tail) != 2 || h < 0 || h > 23 ||
            min < 0 || min > 59) {
            return std::nullopt;
        }
        result.hour = h;
        result.minute = min;
    }
    return result;
}

}  // namespace velmora
