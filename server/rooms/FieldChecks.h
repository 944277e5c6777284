// Bounds and ranges of what a client sends, checked before anything is kept or relayed.
#pragma once

#include <cstddef>
#include <string_view>

#include "rooms.pb.h"
#include "rooms/RoomsDefinition.h"

namespace velmora::rooms {

// Valid UTF-8 of 1 to maxBytes bytes and at most maxCharacters code points, no control
// characters, not blank.
bool IsCleanText(std::string_view text, std::size_t maxBytes, std::size_t maxCharacters);

// A property the sender may set: a bounded key, a value of a known kind within its bounds; the
// car-look keys in their own types and ranges.
bool IsValidProperty(const Property& property, const RoomsLimits& limits);

// A call argument: finite numbers, bounded texts.
bool IsValidArgument(const PropertyValue& value, const RoomsLimits& limits);

// Finite, inside the world, speed within the limit, a unit rotation, inputs in [-1, 1].
bool IsSaneCarState(const CarState& state, const RoomsLimits& limits);

}  // namespace velmora::rooms
