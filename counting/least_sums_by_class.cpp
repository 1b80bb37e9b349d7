// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "least_sums_by_class.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kgh {

// The cap stays below kNone, so a stored sum fits in 32 bits and is never mistaken for a class
// without one.
LeastSumsByClass::LeastSumsByClass(int64_t modulus, std::vector<int64_t> values, int64_t cap)
    : modulus_(modulus), values_(std::move(values)), cap_(std::min<int64_t>(cap, kNone - 1)),
      least_(std::make_unique<uint32_t[]>(static_cast<size_t>(modulus)))
{
    std::fill_n(least_.get(), modulus_, kNone);
    // The empty sum pays class 0; all others grow from it.
    least_[0] = 0;
}

uint64_t LeastSumsByClass::pass(uint64_t steps)
{
    const int64_t a = modulus_;
    uint32_t *const least = least_.get();
    uint64_t worked = 0;
    while (value_ < values_.size()) {
        const int64_t b = values_[value_];
        const int64_t stride = b % a;
        // Stepping by b splits the classes into gcd(a, b) cycles, with starts 0 to gcd - 1: a = 6,
        // b = 4 gives 0, 4, 2 and 1, 5, 3.
        const int64_t cycles = std::gcd(a, b);
        // A multiple of a adds no class.
        const int64_t length = stride == 0 ? 0 : a / cycles;
        while (length > 0 && cycle_ < cycles) {
            int64_t r = stepInCycle_ == 0 ? cycle_ : classNow_;
            // Counts both rounds: with length 3, 2 steps taken and 3 left, it stops at 5 of 6.
            const int64_t end = std::min<int64_t>(2 * length, stepInCycle_ + static_cast<int64_t>(steps - worked));
            int64_t k = stepInCycle_;
            ClassesAhead ahead(least, a, r, stride, ClassesAhead::kLead);
            for (; k < end; ++k) {
                int64_t next = r + stride;
                if (next >= a)
                    next -= a;
                ahead.next();
                // Added in 64 bits, since the sum may pass 32 bits before the cap rejects it.
                const uint64_t sum = uint64_t{least[r]} + static_cast<uint64_t>(b);
                const bool lower = least[r] != kNone && sum <= static_cast<uint64_t>(cap_) && sum < least[next];
                if (lower)
                    least[next] = static_cast<uint32_t>(sum);
                else if (k >= length)
                    break;
                r = next;
            }
            worked += static_cast<uint64_t>(k - stepInCycle_);
            // Out of steps inside a cycle: the place is kept for the next call. A cycle that broke
            // off early or ran both rounds is finished instead.
            if (k == end && end < 2 * length) {
                stepInCycle_ = end;
                classNow_ = r;
                return worked;
            }
            stepInCycle_ = 0;
            ++cycle_;
        }
        cycle_ = 0;
        ++value_;
    }
    done_ = true;
    return worked;
}

} // namespace kgh
