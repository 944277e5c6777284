// ScriptNumbers: the whole text must be the number, and the number within its bounds.
#include "platform/host/ScriptNumbers.h"

#include <charconv>  // std::from_chars
#include <cmath>     // std::isfinite, std::llround

#include "platform/host/FrameStepper.h"

namespace velmora {

namespace {

template <typename Number>
std::optional<Number> Parse(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> ScriptNumbers::Seconds(std::string_view text) {
    const auto seconds = Parse<double>(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0 || *seconds > MaxSeconds) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<std::int64_t> ScriptNumbers::Frames(std::string_view text) {
    const auto count = Parse<std::int64_t>(text);
    if (!count || *count < 0 || *count > MaxFrames) {
        return std::nullopt;
    }
    return count;
}

std::int64_t ScriptNumbers::FramesFor(double seconds) {
    return std::llround(seconds / FrameStepper::FrameSeconds);
}

}  // namespace velmora
