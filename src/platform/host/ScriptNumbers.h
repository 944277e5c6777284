// The numbers a script gives for time: durations in seconds of game time and counts of frames.
// Only finite values from zero to an hour of game time pass, so a typing mistake ("nan", "1e9",
// "-2") is a malformed line instead of a run backwards, of nothing or of days.
#pragma once

#include <cstdint>  // std::int64_t
#include <optional>
#include <string_view>

namespace velmora {

struct ScriptNumbers {
    // An hour of game time, in seconds and in frames.
    static constexpr double MaxSeconds = 3600.0;
    static constexpr std::int64_t MaxFrames = 216000;

    // A decimal number of seconds in [0, MaxSeconds]; nothing for anything else.
    static std::optional<double> Seconds(std::string_view text);
    // A whole number of frames in [0, MaxFrames]; nothing for anything else.
    static std::optional<std::int64_t> Frames(std::string_view text);
    // The frames that make up a duration that Seconds accepted.
    static std::int64_t FramesFor(double seconds);
};

}  // namespace velmora
