// Utils: the grouped amount formatter.
#include "career/Utils.h"

#include <cstddef>  // std::size_t

std::string Utils::GetBeautifiedPrice(std::int32_t priceInt, std::string_view divider) {
    const std::string digits = std::to_string(priceInt);
    std::string grouped;
    // Room for one divider per full group: 2800 needs 4 + 1 = 5 characters. A length divisible by
    // three reserves one divider more than the loop writes.
    grouped.reserve(digits.size() + (digits.size() / 3) * divider.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t fromRight = digits.size() - i;
        if (i > 0 && fromRight % 3 == 0) {
            grouped += divider;
        }
        grouped += digits[i];
    }
    return grouped;
}
