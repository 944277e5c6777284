#include "rooms/FieldChecks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameservices/RequestParsing.h"  // server::IsValidDisplayName

namespace velmora::rooms {

namespace {

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool IsInRange(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

bool IsCleanText(std::string_view text, std::size_t maxBytes, std::size_t maxCharacters) {
    if (!server::IsValidDisplayName(text, maxBytes)) {
        return false;
    }
    // Well-formed UTF-8: every code point has one byte that is not a continuation byte.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return static_cast<std::size_t>(characters) <= maxCharacters;
}

bool IsValidArgument(const PropertyValue& value, const RoomsLimits& limits) {
    switch (value.kind_case()) {
        case PropertyValue::kFloatValue:
            return std::isfinite(value.float_value());
        case PropertyValue::kStringValue:
            return value.string_value().empty() ||
                   IsCleanText(value.string_value(), limits.maxCallStringBytes,
                               limits.maxCallStringBytes);
        case PropertyValue::kIntValue:
        case PropertyValue::kBoolValue:
            return true;
        case PropertyValue::KIND_NOT_SET:
            return false;
    }
    return false;
}

bool IsValidProperty(const Property& property, const RoomsLimits& limits) {
    const std::string& key = property.key();
    if (!IsCleanText(key, limits.maxPropertyKeyBytes, limits.maxPropertyKeyBytes)) {
        return false;
    }
    const PropertyValue& value = property.value();
    // The car look: colour channels from 0 to 1 and a finish id.
    if (key == "cr_clr_r" || key == "cr_clr_g" || key == "cr_clr_b" || key == "cr_clr_a") {
        return value.kind_case() == PropertyValue::kFloatValue &&
               IsInRange(value.float_value(), 0.0f, 1.0f);
    }
    if (key == "cr_mat") {
        return value.kind_case() == PropertyValue::kIntValue && value.int_value() >= 0 &&
               value.int_value() < 1024;
    }
    if (value.kind_case() == PropertyValue::kStringValue) {
        return value.string_value().size() <= limits.maxPropertyStringBytes &&
               (value.string_value().empty() ||
                IsCleanText(value.string_value(), limits.maxPropertyStringBytes,
                            limits.maxPropertyStringBytes));
    }
    return IsValidArgument(value, limits);
}

bool IsSaneCarState(const CarState& state, const RoomsLimits& limits) {
    const Vector3& p = state.position();
    const Vector3& v = state.velocity();
    const Quaternion& q = state.rotation();
    if (!IsFinite(p) || !IsFinite(v)) {
        return false;
    }
    const auto extent = static_cast<float>(limits.worldExtent);
    if (std::fabs(p.x()) > extent || std::fabs(p.y()) > extent || std::fabs(p.z()) > extent) {
        return false;
    }
    const double speed =
        std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z());
    if (speed > limits.maxCarSpeed) {
        return false;
    }
    const double norm = double(q.x()) * q.x() + double(q.y()) * q.y() + double(q.z()) * q.z() +
                        double(q.w()) * q.w();
    if (!std::isfinite(norm) || norm < 0.9 || norm > 1.1) {
        return false;
    }
    return IsInRange(state.steer(), -1.0f, 1.0f) && IsInRange(state.throttle(), -1.0f, 1.0f);
}

}  // namespace velmora::rooms
