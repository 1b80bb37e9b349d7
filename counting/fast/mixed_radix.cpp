// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "mixed_radix.h"

#include <array>
#include <cassert>

#include "int128.h"
#include "modular.h"

namespace kgh {
namespace {

// The modulus m as a residue modulo p (m = 0 stands for 2^64).
uint64_t reduced(uint64_t m, uint64_t p)
{
    return m == 0 ? static_cast<uint64_t>((UInt128(1) << 64) % p) : m % p;
}

// a + b modulo p, for a and b below p (or b = p): without a sum that could pass 2^64.
uint64_t addMod(uint64_t a, uint64_t b, uint64_t p)
{
    return a >= p - b ? a - (p - b) : a + b;
}

// The inverse of a modulo m, for a coprime to m: by Euclid's algorithm, as m need not be prime
// (2^w - 1 is not). The coefficient of a is kept modulo m.
uint64_t inverseModulo(uint64_t a, uint64_t m)
{
    uint64_t r0 = m;
    uint64_t r1 = a % m;
    uint64_t t0 = 0;
    uint64_t t1 = 1;
    while (r1 != 0) {
        const uint64_t q = r0 / r1;
        const uint64_t product = mulMod(q % m, t1, m);
        const uint64_t t2 = addMod(t0, (m - product) % m, m);
        const uint64_t r2 = r0 - q * r1;
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
    }
    assert(r0 == 1 && "the moduli are coprime");
    return t0;
}

} // namespace

MixedRadix::MixedRadix(std::span<const uint64_t> moduli)
    : moduli_(moduli.begin(), moduli.end()), productBefore_(moduli.size() * moduli.size()), inverse_(moduli.size())
{
    const size_t n = moduli_.size();
    assert(n <= kMaxModuli);
    for (size_t i = 1; i < n; ++i) {
        const uint64_t p = moduli_[i];
        uint64_t product = 1 % p;
        for (size_t j = 0; j < i; ++j) {
            productBefore_[i * n + j] = product;
            product = mulMod(product, reduced(moduli_[j], p), p);
        }
        inverse_[i] = inverseModulo(product, p);
    }
}

WideCount MixedRadix::fromResidues(std::span<const uint64_t> residues) const
{
    const size_t n = moduli_.size();
    assert(residues.size() == n);
    // The digits: count = d0 + m0 (d1 + m1 (d2 + ...)), each d_i below m_i.
    std::array<uint64_t, kMaxModuli> digits{};
    for (size_t i = 0; i < n; ++i) {
        const uint64_t p = moduli_[i];
        if (i == 0) {
            digits[0] = p == 0 ? residues[0] : residues[0] % p;
            continue;
        }
        // The digits so far, modulo p.
        uint64_t sofar = 0;
        for (size_t j = 0; j < i; ++j)
            sofar = addMod(sofar, mulMod(digits[j] % p, productBefore_[i * n + j], p), p);
        digits[i] = mulMod(addMod(residues[i] % p, p - sofar, p), inverse_[i], p);
    }
    WideCount count;
    for (size_t i = n; i-- > 0;) {
        if (i + 1 < n) {
            if (moduli_[i] == 0) {
                count.multiplyAdd(uint64_t{1} << 32, 0);
                count.multiplyAdd(uint64_t{1} << 32, 0);
            } else {
                count.multiplyAdd(moduli_[i], 0);
            }
        }
        count += WideCount(digits[i]);
    }
    return count;
}

} // namespace kgh
