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

// Fetches the least sums a pass or a walk over the classes will look at some steps before it does:
// it steps by a fixed step modulo their number, so they lie far apart in memory (tens of MB for
// values of 10^7), and without this each step would wait for its own.
class ClassesAhead {
public:
    // The walk looks at class `from` first, then steps by `step` (-classes < step < classes) and
    // calls next() at each look; the class `lead` steps on is fetched then.
    ClassesAhead(const uint32_t *least, int64_t classes, int64_t from, int64_t step, int64_t lead)
        : least_(least), classes_(classes), step_(step < 0 ? step + classes : step),
          at_((from + lead * step_ % classes) % classes)
    {
    }
    void next()
    {
#if defined(__GNUC__)
        __builtin_prefetch(least_ + at_);
#endif
        at_ += step_;
        if (at_ >= classes_)
            at_ -= classes_;
    }

    static constexpr int64_t kLead = 128;

private:
    const uint32_t *least_;
    int64_t classes_;
    int64_t step_;
    int64_t at_;
};

} // namespace kgh
