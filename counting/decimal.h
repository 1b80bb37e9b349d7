/*
 * Decimal text for unsigned 128-bit numbers, for which std::to_string has no overload.
 */
#pragma once

#include <string>

namespace kgh {

std::string toDecimal(unsigned __int128 value);

} // namespace kgh
