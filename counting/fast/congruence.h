// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>

namespace kgh {

// The inverse of a modulo m, for a and m coprime and m > 0 (0 when m is 1).
int64_t inverseModulo(int64_t a, int64_t m);

// The counts c with r - c * step divisible by divisor, for one step and divisor (divisor > 0,
// step != 0, both within 32 bits): solvable when gcd(step, divisor) divides r, and then c is one
// class modulo divisor / gcd. The inverse is found once, so that each question costs a few
// divisions: while listing, slot 2 asks one for every node it enters.
class LinearCongruence {
public:
    LinearCongruence(int64_t step, int64_t divisor);

    bool solves(int64_t step, int64_t divisor) const { return step == step_ && divisor == divisor_; }

    // The least c >= 0 that solves it for r (any r within 32 bits), or -1 where none does.
    int64_t least(int64_t r) const
    {
        if (r % common_ != 0)
            return -1;
        int64_t reduced = (r / common_) % period_;
        if (reduced < 0)
            reduced += period_;
        // Both factors are below the period, at most 2^31: the product fits into 64 bits.
        return static_cast<int64_t>(static_cast<uint64_t>(reduced) * inverse_ % static_cast<uint64_t>(period_));
    }

    // How much least(r) drops, modulo the period, where r drops by delta (a multiple of the
    // gcd): least(r - delta) = (least(r) - leastDrop(delta)) mod period().
    int64_t leastDrop(int64_t delta) const
    {
        int64_t reduced = (delta / common_) % period_;
        if (reduced < 0)
            reduced += period_;
        return static_cast<int64_t>(static_cast<uint64_t>(reduced) * inverse_ % static_cast<uint64_t>(period_));
    }
    int64_t common() const { return common_; }
    int64_t period() const { return period_; }

    // The least c >= from that solves it for r, if any c does.
    std::optional<int64_t> first(int64_t r, int64_t from) const
    {
        const int64_t least = this->least(r);
        if (least < 0)
            return std::nullopt;
        int64_t ahead = (least - from) % period_;
        if (ahead < 0)
            ahead += period_;
        return from + ahead;
    }

private:
    int64_t step_;
    int64_t divisor_;
    int64_t common_;
    int64_t period_;
    uint64_t inverse_;
};

// The least c >= from with r - c * step divisible by divisor (divisor > 0, step != 0, all
// within 32 bits), if any c is.
std::optional<int64_t> firstSolution(int64_t step, int64_t r, int64_t divisor, int64_t from);

} // namespace kgh
