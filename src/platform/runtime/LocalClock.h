// The local date and time the game sees. By default the device's clock; a host may pin it to a
// given start (for scripted runs and tests), after which it advances with the runtime's unscaled
// time so that a scripted day change happens when the script advances past midnight.
#pragma once

#include <chrono>  // std::chrono::sys_seconds
#include <optional>
#include <string>

namespace velmora {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class LocalClock {
public:
    static LocalDateTime Now();

    // Pins the clock: Now() is `start` plus the runtime's unscaled time since this call.
    static void Pin(const LocalDateTime& start);
    static void Unpin();
    static bool pinned();

    // Parses "YYYY-MM-DD" and "HH:MM" (either may be empty: the date then defaults to today and the
    // time to 12:00). Returns nothing when a part is malformed or out of range.
    static std::optional<LocalDateTime> Parse(const std::string& date, const std::string& time);
};

}  // namespace velmora
