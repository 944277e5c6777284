// The 16-bit codes of a refused operation, sent with a message in OperationFailed.
#pragma once

#include <cstdint>

namespace velmora::rooms {

enum class ReturnCode : std::uint16_t {
    Ok = 0,
    RoomFull = 1,
    RoomClosed = 2,
    RoomMissing = 3,
    RoomNameTaken = 4,
    NoOpenRoom = 5,
    InvalidName = 6,
    InvalidOptions = 7,
    WrongState = 8,
    UnknownRegion = 9,
    LimitReached = 10,
    NotOwner = 11,
    TemplateNotAllowed = 12,
    InvalidValue = 13,
    ServerFull = 14,
};

}  // namespace velmora::rooms
