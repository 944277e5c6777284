// Utils: small formatting helpers of the career views.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

struct Utils {
    // The decimal text of `priceInt` with `divider` between groups of three characters counted
    // from the right, never before the first: 2800 -> "2,800". A minus sign counts as a
    // character like a digit, so -100 -> "-,100".
    static std::string GetBeautifiedPrice(std::int32_t priceInt, std::string_view divider);
};
