// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "interpolation.h"

#include "int128.h"
#include "mixed_radix.h"
#include "modular.h"

#include <array>

namespace kgh {
namespace {

// Evaluates the interpolating polynomial modulo each prime on its own, with inverse factorials
// tabulated on first use, and joins the residues into one count by mixed radix.
constexpr const auto &kPrimes = kPrimesBelow2To62;
constexpr size_t kMaxPoints = kSlotCount;

struct Residues {
    // inverseFactorial[i][k] = 1 / k! modulo prime i
    std::array<std::array<uint64_t, kMaxPoints>, kPrimes.size()> inverseFactorial{};

    Residues()
    {
        for (size_t i = 0; i < kPrimes.size(); ++i) {
            uint64_t factorial = 1;
            for (size_t k = 0; k < kMaxPoints; ++k) {
                if (k > 0)
                    factorial = mulMod(factorial, k, kPrimes[i]);
                inverseFactorial[i][k] = inverseMod(factorial, kPrimes[i]);
            }
        }
    }
};

const Residues &residues()
{
    static const Residues table;
    return table;
}

const MixedRadix &radix()
{
    static const MixedRadix radix(kPrimes);
    return radix;
}

// Lagrange's form modulo p: sum of y_k * prod_{j != k} (x - j) / (k - j).
uint64_t interpolateModulo(const std::vector<WideCount> &atSteps, uint64_t x, size_t prime)
{
    const uint64_t p = kPrimes[prime];
    const size_t n = atSteps.size();
    // Prefix and suffix products avoid dividing by x - k, which is 0 where x is itself a point.
    // For n = 3, x = 1 only k = 1 keeps a nonzero product, -1, and its sign below turns that into
    // y_1.
    std::array<uint64_t, kMaxPoints + 1> before{}; // prod_{j < k} (x - j)
    std::array<uint64_t, kMaxPoints + 1> after{};  // prod_{j > k} (x - j)
    before[0] = 1;
    // The added p keeps the unsigned difference from dropping below 0 where x < k.
    for (size_t k = 0; k < n; ++k)
        before[k + 1] = mulMod(before[k], (x + p - k % p) % p, p);
    after[n] = 1;
    for (size_t k = n; k-- > 0;)
        after[k] = mulMod(after[k + 1], (x + p - k % p) % p, p);

    const auto &inverseFactorial = residues().inverseFactorial[prime];
    uint64_t sum = 0;
    for (size_t k = 0; k < n; ++k) {
        uint64_t term = mulMod(atSteps[k].remainder64(p), mulMod(before[k], after[k + 1], p), p);
        // The denominator is k! * (n - 1 - k)! up to sign: for n = 4, k = 2 it is 2 * 1 * -1 =
        // -(2! * 1!).
        term = mulMod(term, mulMod(inverseFactorial[k], inverseFactorial[n - 1 - k], p), p);
        const bool negative = (n - 1 - k) % 2 == 1; // the denominator's sign
        sum = negative ? (sum + p - term) % p : (sum + term) % p;
    }
    return sum;
}

} // namespace

WideCount interpolate(const std::vector<WideCount> &atSteps, uint64_t x)
{
    std::array<uint64_t, kPrimes.size()> residues{};
    for (size_t i = 0; i < kPrimes.size(); ++i)
        residues[i] = interpolateModulo(atSteps, x, i);
    // The residues must stand in the order of kPrimes, from which radix() was built.
    return radix().fromResidues(residues);
}

} // namespace kgh
