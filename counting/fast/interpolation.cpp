// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "interpolation.h"

#include "int128.h"
#include "modular.h"

#include <array>

namespace kgh {
namespace {

// The six largest primes below 2^62: their product exceeds 2^371.
constexpr std::array<uint64_t, 6> kPrimes{0x3fffffffffffffc7, 0x3fffffffffffffa9, 0x3fffffffffffff8b,
                                          0x3fffffffffffff71, 0x3fffffffffffff67, 0x3fffffffffffff59};
constexpr size_t kMaxPoints = 12;

struct Residues {
    // inverseFactorial[i][k] = 1 / k! modulo prime i
    std::array<std::array<uint64_t, kMaxPoints>, kPrimes.size()> inverseFactorial{};
    // inversePrime[i][j] = 1 / prime j modulo prime i, for j < i
    std::array<std::array<uint64_t, kPrimes.size()>, kPrimes.size()> inversePrime{};

    Residues()
    {
        for (size_t i = 0; i < kPrimes.size(); ++i) {
            uint64_t factorial = 1;
            for (size_t k = 0; k < kMaxPoints; ++k) {
                if (k > 0)
                    factorial = mulMod(factorial, k, kPrimes[i]);
                inverseFactorial[i][k] = inverseMod(factorial, kPrimes[i]);
            }
            for (size_t j = 0; j < i; ++j)
                inversePrime[i][j] = inverseMod(kPrimes[j], kPrimes[i]);
        }
    }
};

const Residues &residues()
{
    static const Residues table;
    return table;
}

// Lagrange's form modulo p: sum of y_k * prod_{j != k} (x - j) / (k - j).
uint64_t interpolateModulo(const std::vector<WideCount> &atSteps, uint64_t x, size_t prime)
{
    const uint64_t p = kPrimes[prime];
    const size_t n = atSteps.size();
    std::array<uint64_t, kMaxPoints + 1> before{}; // prod_{j < k} (x - j)
    std::array<uint64_t, kMaxPoints + 1> after{};  // prod_{j > k} (x - j)
    before[0] = 1;
    for (size_t k = 0; k < n; ++k)
        before[k + 1] = mulMod(before[k], (x + p - k % p) % p, p);
    after[n] = 1;
    for (size_t k = n; k-- > 0;)
        after[k] = mulMod(after[k + 1], (x + p - k % p) % p, p);

    const auto &inverseFactorial = residues().inverseFactorial[prime];
    uint64_t sum = 0;
    for (size_t k = 0; k < n; ++k) {
        uint64_t term = mulMod(atSteps[k].remainder64(p), mulMod(before[k], after[k + 1], p), p);
        term = mulMod(term, mulMod(inverseFactorial[k], inverseFactorial[n - 1 - k], p), p);
        const bool negative = (n - 1 - k) % 2 == 1; // the denominator's sign
        sum = negative ? (sum + p - term) % p : (sum + term) % p;
    }
    return sum;
}

} // namespace

WideCount interpolate(const std::vector<WideCount> &atSteps, uint64_t x)
{
    // Garner's mixed-radix digits, then the number from them.
    std::array<uint64_t, kPrimes.size()> digits{};
    for (size_t i = 0; i < kPrimes.size(); ++i) {
        uint64_t digit = interpolateModulo(atSteps, x, i);
        for (size_t j = 0; j < i; ++j) {
            const uint64_t difference = (digit + kPrimes[i] - digits[j] % kPrimes[i]) % kPrimes[i];
            digit = mulMod(difference, residues().inversePrime[i][j], kPrimes[i]);
        }
        digits[i] = digit;
    }
    WideCount value;
    for (size_t i = kPrimes.size(); i-- > 0;) {
        if (i + 1 < kPrimes.size())
            value.multiplyAdd(kPrimes[i], 0);
        value += WideCount(digits[i]);
    }
    return value;
}

} // namespace kgh
