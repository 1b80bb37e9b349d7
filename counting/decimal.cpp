/*
 * Turns an unsigned 128-bit number into decimal text, collecting digits from the lowest up and
 * then reversing them.
 */
#include "decimal.h"

#include <algorithm>

namespace kgh {

std::string toDecimal(unsigned __int128 value)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace kgh
