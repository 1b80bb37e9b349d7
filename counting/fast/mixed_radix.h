// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wide_count.h"

namespace kgh {

// The six largest primes below 2^62 (their product exceeds 2^371): moduli for counts kept as
// residues, where the sum of two residues stays below 2^63.
inline constexpr std::array<uint64_t, 6> kPrimesBelow2To62{(uint64_t{1} << 62) - 57,  (uint64_t{1} << 62) - 87,
                                                           (uint64_t{1} << 62) - 117, (uint64_t{1} << 62) - 143,
                                                           (uint64_t{1} << 62) - 153, (uint64_t{1} << 62) - 167};

// A count put together again from its residues modulo pairwise coprime moduli, by Garner's
// mixed radix. What the digits need of the moduli is worked out once, on construction.
class MixedRadix {
public:
    // At most kMaxModuli moduli above 1; the first may be 0, which stands for 2^64.
    explicit MixedRadix(std::span<const uint64_t> moduli);

    static constexpr size_t kMaxModuli = 16;

    // The number below the product of the moduli with residues[i] modulo moduli[i], one
    // residue for each modulus.
    WideCount fromResidues(std::span<const uint64_t> residues) const;

private:
    std::vector<uint64_t> moduli_;
    // productBefore_[i * n + j]: the product of moduli 0..j-1 modulo modulus i, for j < i.
    std::vector<uint64_t> productBefore_;
    // inverse_[i]: the inverse of the product of moduli 0..i-1 modulo modulus i.
    std::vector<uint64_t> inverse_;
};

} // namespace kgh
