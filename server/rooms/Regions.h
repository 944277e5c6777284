// The service's regions: the 13 codes a client may name in its hello.
#pragma once

#include <array>
#include <string_view>

namespace velmora::rooms {

inline constexpr std::array<std::string_view, 13> REGION_CODES{
    "eu", "ru", "asia", "us", "kr", "in", "jp", "au", "cae", "rue", "za", "sa", "usw"};

inline bool IsRegionCode(std::string_view code) {
    for (const std::string_view region : REGION_CODES) {
        if (region == code) {
            return true;
        }
    }
    return false;
}

}  // namespace velmora::rooms
