// Reading the local ad network's settings from a command-line value and writing them back for
// the log.
#include <charconv>  // std::from_chars
#include <cmath>     // std::isfinite
#include <cstdio>    // std::snprintf
#include <string>
#include <string_view>

#include "platform/services/LocalAdNetwork.h"

namespace velmora {

namespace {

// No delay or countdown is longer than this (ten minutes): a larger value is a typing mistake.
constexpr double LONGEST_SECONDS = 600.0;

// Strips spaces and tabs from both ends by narrowing the view; nothing is copied, so the result
// lives only as long as the text it was cut from.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> Number(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "1.5s" fails although 1.5 was read. from_chars also
    // accepts "inf" and "nan"; NaN has to be refused here because it would pass the callers' range
    // comparisons.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Empty text means true, for a bare flag such as "init-fail"; an unrecognised word gives nullopt
// rather than false.
std::optional<bool> Flag(std::string_view text) {
    if (text.empty() || text == "1" || text == "true" || text == "on" || text == "yes") {
        return true;
    }
    if (text == "0" || text == "false" || text == "off" || text == "no") {
        return false;
    }
    return std::nullopt;
}

std::string_view OrderName(LocalAdNetworkSettings::EndOrder order) {
    switch (order) {
        case LocalAdNetworkSettings::EndOrder::RewardThenClose:
            return "reward-first";
        case LocalAdNetworkSettings::EndOrder::CloseThenReward:
            return "close-first";
        case LocalAdNetworkSettings::EndOrder::CloseOnly:
            return "close-only";
    }
    // Reached only by a value outside the enum; it falls back to the default order's name.
    return "reward-first";
}

std::string Seconds(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

LocalAdNetworkSettingsResult LocalAdNetworkSettings::Parse(std::string_view text) {
    LocalAdNetworkSettings settings;
    bool orderGiven = false;
    bool lateGiven = false;
    const auto fail = [](std::string_view entry, std::string_view why) {
        return LocalAdNetworkSettingsResult{std::nullopt,
                                            "\"" + std::string(entry) + "\": " + std::string(why)};
    };
    while (!Trim(text).empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (entry.empty()) {
            return fail(entry, "an empty entry");
        }
        const std::size_t equals = entry.find('=');
        const std::string_view name = Trim(entry.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : Trim(entry.substr(equals + 1));
        const bool hasValue = equals != std::string_view::npos;

        if (name == "init-fail" || name == "display-fail") {
            const auto flag = Flag(value);
            if (!flag || (hasValue && value.empty())) {
                return fail(entry, "wants no value, or one of true, false, 1, 0");
            }
            (name == "init-fail" ? settings.failInitialization : settings.failDisplay) = *flag;
            continue;
        }
        if (name == "order") {
            if (value == "reward-first") {
                settings.endOrder = EndOrder::RewardThenClose;
            } else if (value == "close-first") {
                settings.endOrder = EndOrder::CloseThenReward;
            } else if (value == "close-only") {
                settings.endOrder = EndOrder::CloseOnly;
            } else {
                return fail(entry, "the order is reward-first, close-first or close-only");
            }
            orderGiven = true;
            continue;
        }
        double* seconds = name == "load"        ? &settings.loadDelaySeconds
                          : name == "init"      ? &settings.initDelaySeconds
                          : name == "late"      ? &settings.lateRewardSeconds
                          : name == "countdown" ? &settings.countdownSeconds
                          : name == "skip"      ? &settings.skipAfterSeconds
                                                : nullptr;
        if (name == "fill") {
            const auto rate = Number(value);
            if (!rate || *rate < 0.0 || *rate > 1.0) {
                return fail(entry, "the fill rate is a number from 0 to 1");
            }
            settings.fillRate = static_cast<float>(*rate);
        } else if (seconds != nullptr) {
            const auto number = Number(value);
            if (!number || *number < 0.0 || *number > LONGEST_SECONDS) {
                return fail(entry, "wants seconds from 0 to 600");
            }
            *seconds = *number;
            lateGiven = lateGiven || name == "late";
        } else {
            return fail(entry,
                        "unknown setting; known: fill, load, init, init-fail, display-fail, order, "
                        "late, countdown, skip");
        }
    }
    if (lateGiven) {
        if (orderGiven && settings.endOrder != EndOrder::CloseThenReward) {
            return LocalAdNetworkSettingsResult{
                std::nullopt, "a late reward comes after the close: it needs order=close-first"};
        }
        settings.endOrder = EndOrder::CloseThenReward;
    }
    return LocalAdNetworkSettingsResult{settings, {}};
}

std::string LocalAdNetworkSettings::Describe() const {
    std::string text = "fill=" + Seconds(fillRate) + ",load=" + Seconds(loadDelaySeconds) +
                       ",init=" + Seconds(initDelaySeconds) +
                       ",order=" + std::string(OrderName(endOrder));
    if (endOrder == EndOrder::CloseThenReward) {
        text += ",late=" + Seconds(lateRewardSeconds);
    }
    text += ",countdown=" + Seconds(countdownSeconds) + ",skip=" + Seconds(skipAfterSeconds);
    if (failInitialization) {
        text += ",init-fail";
    }
    if (failDisplay) {
        text += ",display-fail";
    }
    return text;
}

}  // namespace velmora
