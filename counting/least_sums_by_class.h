// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kgh {

// The least sum of some positive values (each any number of times) in each class modulo a
// positive modulus a, up to a cap: with a added any number of times these sums pay exactly the
// remainders r with least(r mod a) <= r. Found by Böcker and Lipták's round robin: each value
// walks the cycles of classes that step by it twice, the second time round ending where a class
// stays as it was (the ones after it then stay too), in slices of bounded work. 4 bytes a class.
class LeastSumsByClass {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // The most classes the sums are kept for (64 MiB).
    static constexpr int64_t kMostClasses = int64_t{1} << 24;

    // Allocates the classes (may throw std::bad_alloc); values and cap positive, modulus > 0.
    LeastSumsByClass(int64_t modulus, std::vector<int64_t> values, int64_t cap);

    // Works at most `steps` steps (a class updated); returns the steps worked.
    uint64_t pass(uint64_t steps);
    bool done() const { return done_; }

    int64_t classes() const { return modulus_; }
    const uint32_t *least() const { return least_.get(); }
    // Whether the modulus and the values pay r (0 <= r <= cap), once done.
    bool pays(int64_t r) const { return int64_t{least_[static_cast<size_t>(r % modulus_)]} <= r; }

private:
    int64_t modulus_;
    std::vector<int64_t> values_;
    int64_t cap_;
    std::unique_ptr<uint32_t[]> least_;
    bool done_ = false;
    size_t value_ = 0;
    int64_t cycle_ = 0;
    int64_t stepInCycle_ = 0; // up to twice the cycle's length
    int64_t classNow_ = 0;
};

// Asks the processor for a class's least sum some steps before it is used: the classes a pass or
// a walk visits lie far apart in memory (tens of MB for values of 10^7), and without this each
// step would wait for its own.
constexpr int64_t kFetchAhead = 128;
inline void fetchAhead([[maybe_unused]] const uint32_t *at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#endif
}

} // namespace kgh
