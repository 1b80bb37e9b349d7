// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "coefficient_block.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <memory>
#include <numeric>
#include <system_error>
#include <thread>

#include "int128.h"
#include "modular.h"

#include "keep_alive.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kgh {
namespace {

// An array left uninitialised; a library without make_unique_for_overwrite (emscripten's) gets
// the same from new without an initialiser.
template <typename T>
std::unique_ptr<T[]> uninitialisedArray(size_t size)
{
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(size);
#else
    return std::unique_ptr<T[]>(new T[size]);
#endif
}

constexpr size_t kMaxLimbs = 6;

std::vector<int64_t> valuesUpTo(std::span<const int64_t> values, int64_t top)
{
    std::vector<int64_t> kept;
    for (const int64_t v : values)
        if (v > 0 && v <= top)
            kept.push_back(v);
    return kept;
}

int64_t sumOf(const std::vector<int64_t> &values)
{
    int64_t sum = 0;
    for (const int64_t v : values)
        sum += v;
    return sum;
}

// Long passes report their work in slices, so that the run's looks at the clock (where it may
// let events through at a progress point it knows it will reach) never wait for a whole pass.
constexpr size_t kSlice = size_t{1} << 15;

template <class Body>
void inSlices(size_t begin, size_t end, size_t limbs, Body body)
{
    while (begin < end) {
        const size_t stop = end - begin > kSlice ? begin + kSlice : end;
        body(begin, stop);
        KeepAlive::work((stop - begin) * limbs);
        begin = stop;
    }
}

template <size_t L>
inline void addElement(uint64_t *to, const uint64_t *from)
{
    if constexpr (L == 1) {
        to[0] += from[0];
    } else {
        unsigned char carry = 0;
        for (size_t k = 0; k < L; ++k)
            carry = addWithCarry(carry, to[k], from[k], to[k]);
    }
}

// Arithmetic modulo 2^(64 * L).
template <size_t Limbs>
struct Wrapping {
    using Word = uint64_t;
    static constexpr size_t L = Limbs;
    void add(uint64_t *to, const uint64_t *from) const { addElement<L>(to, from); }
};

// Arithmetic in one word W an element, for the residues of a single coefficient: modulo 2^w
// (w the word's bits), 2^w - 1, and primes below 2^(w - 1) (sums of two stay in the word).
template <typename W>
struct WrappingWord {
    using Word = W;
    static constexpr size_t L = 1;
    void add(W *to, const W *from) const { to[0] = static_cast<W>(to[0] + from[0]); }
};

// Modulo 2^w - 1: the carry out of a sum wraps round to its lowest bit, as cheap as one more
// limb. (All ones is then a second form of 0.)
template <typename W>
struct OnesComplement {
    using Word = W;
    static constexpr size_t L = 1;
    void add(W *to, const W *from) const
    {
        const auto sum = static_cast<W>(to[0] + from[0]);
        to[0] = static_cast<W>(sum + (sum < from[0] ? 1 : 0));
    }
};

template <typename W>
struct ModPrime {
    using Word = W;
    static constexpr size_t L = 1;
    W p;
    void add(W *to, const W *from) const
    {
        const auto sum = static_cast<W>(to[0] + from[0]);
        to[0] = sum >= p ? static_cast<W>(sum - p) : sum;
    }
};

// to[2 j + parity] = from[j], to[2 j + 1 - parity] = 0 for j < count, where the two do not
// overlap.
template <typename W>
void spreadApart(W *to, const W *from, size_t count, size_t parity)
{
    if (parity == 0) {
        for (size_t j = 0; j < count; ++j) {
            to[2 * j] = from[j];
            to[2 * j + 1] = 0;
        }
    } else {
        for (size_t j = 0; j < count; ++j) {
            to[2 * j] = 0;
            to[2 * j + 1] = from[j];
        }
    }
}

// Thrown on a helper thread when the computation it works for has ended.
struct Stopped {};

// The coefficients a(top - j), j < width, into z[0 .. width) (elements of Ring::L limbs); z
// holds width + the sum of the values elements, or width alone where it is more than top (then
// no halving is needed). Otherwise the width is at least that sum (each halving's numerator has
// that many coefficients).
template <typename Ring>
void transposedHalving(const Ring &ring, const std::vector<int64_t> &values, int64_t top, size_t width,
                       typename Ring::Word *z, const std::atomic<bool> *stop = nullptr)
{
    using Word = typename Ring::Word;
    constexpr size_t L = Ring::L;
    const auto pass = [stop](uint64_t steps) {
        KeepAlive::work(steps);
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            throw Stopped{};
    };
    // Every loop over the vector reports its work a slice at a time, so that the window is kept
    // alive (and a cancel, or the helper's stop, comes through) within one pass, however long.
    const auto sliced = [&pass](size_t begin, size_t end, uint64_t stepsPerElement, auto &&body) {
        for (size_t from = begin; from < end;) {
            const size_t to = end - from > kSlice ? from + kSlice : end;
            body(from, to);
            pass((to - from) * stepsPerElement);
            from = to;
        }
    };
    const size_t size = width + (static_cast<uint64_t>(top) >= width ? static_cast<size_t>(sumOf(values)) : 0);
    std::vector<uint8_t> bits;
    auto rest = static_cast<uint64_t>(top);
    while (rest >= width) {
        bits.push_back(static_cast<uint8_t>(rest & 1));
        rest >>= 1;
    }
    // The series of 1 / prod(1 - x^v) up to the last remainder, by division passes, then
    // reversed: u_j = g(rest - j).
    sliced(0, size, L, [z](size_t from, size_t to) { std::fill(z + from * L, z + to * L, Word{0}); });
    z[0] = 1;
    for (const int64_t v : values) {
        const auto step = static_cast<size_t>(v);
        sliced(step, static_cast<size_t>(rest) + 1, L, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                ring.add(z + i * L, z + (i - step) * L);
        });
    }
    sliced(0, static_cast<size_t>(rest + 1) / 2, L, [z, rest](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const size_t j = static_cast<size_t>(rest) - i;
            std::swap_ranges(z + i * L, z + (i + 1) * L, z + j * L);
        }
    });

    // Each halving, backwards: spread the vector onto one parity (the transposed extraction),
    // then one transposed multiplication pass per value, each shortening it by the value.
    for (size_t h = bits.size(); h-- > 0;) {
        const size_t parity = bits[h];
        // From the top down, a slice at a time (each element moves up, onto free places).
        for (size_t high = width; high > 0;) {
            const size_t low = high > kSlice ? high - kSlice : 0;
            if (L == 1 && 2 * low >= high && 2 * high <= size) {
                // Apart from where they lie and all inside: a plain loop, in vector registers.
                spreadApart(z + 2 * low, z + low, high - low, parity);
                pass(high - low);
                high = low;
                continue;
            }
            for (size_t j = high; j-- > low;) {
                Word element[L];
                for (size_t k = 0; k < L; ++k)
                    element[k] = z[j * L + k];
                const size_t to = 2 * j + parity;
                const size_t other = 2 * j + 1 - parity;
                if (other < size)
                    for (size_t k = 0; k < L; ++k)
                        z[other * L + k] = 0;
                if (to < size)
                    for (size_t k = 0; k < L; ++k)
                        z[to * L + k] = element[k];
            }
            pass((high - low) * L);
            high = low;
        }
        // Two values a sweep: z[i] + z[i + a] + z[i + b] + z[i + a + b] is what the two passes
        // leave at i (every term lies above i, still as before), and the passes are bound by
        // memory, which one sweep reads and writes once.
        size_t length = size;
        size_t k = 0;
        for (; k + 1 < values.size(); k += 2) {
            const auto a = static_cast<size_t>(values[k]);
            const auto b = static_cast<size_t>(values[k + 1]);
            length -= a + b;
            sliced(0, length, 3 * L, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    // Summed in registers: stored once.
                    Word element[L];
                    for (size_t k = 0; k < L; ++k)
                        element[k] = z[i * L + k];
                    ring.add(element, z + (i + a) * L);
                    ring.add(element, z + (i + b) * L);
                    ring.add(element, z + (i + a + b) * L);
                    for (size_t k = 0; k < L; ++k)
                        z[i * L + k] = element[k];
                }
            });
        }
        if (k < values.size()) {
            const auto step = static_cast<size_t>(values[k]);
            length -= step;
            sliced(0, length, L, [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    ring.add(z + i * L, z + (i + step) * L);
            });
        }
    }
}

template <size_t... Ls>
void dispatch(size_t limbs, std::index_sequence<Ls...>, const std::vector<int64_t> &values, int64_t top, size_t width,
              uint64_t *z)
{
    ((limbs == Ls + 1 ? transposedHalving(Wrapping<Ls + 1>{}, values, top, width, z) : void()), ...);
}

// Primes just below 2^62, 2^31, 2^15 and 2^7: with 2^w and 2^w - 1 (coprime to every one of them),
// the moduli of a single coefficient's residues in words of w bits.
constexpr uint64_t kPrimes64[] = {(uint64_t{1} << 62) - 57,  (uint64_t{1} << 62) - 87,  (uint64_t{1} << 62) - 117,
                                  (uint64_t{1} << 62) - 143, (uint64_t{1} << 62) - 153, (uint64_t{1} << 62) - 167};
constexpr uint64_t kPrimes32[] = {(uint64_t{1} << 31) - 1,   (uint64_t{1} << 31) - 19,  (uint64_t{1} << 31) - 61,
                                  (uint64_t{1} << 31) - 69,  (uint64_t{1} << 31) - 85,  (uint64_t{1} << 31) - 99,
                                  (uint64_t{1} << 31) - 105, (uint64_t{1} << 31) - 151, (uint64_t{1} << 31) - 159,
                                  (uint64_t{1} << 31) - 171, (uint64_t{1} << 31) - 225, (uint64_t{1} << 31) - 249};
constexpr uint64_t kPrimes16[] = {32749, 32719, 32717, 32713, 32707, 32693, 32687, 32653, 32647, 32633, 32621, 32611};
constexpr uint64_t kPrimes8[] = {127, 113, 109, 107, 103, 101, 97, 89, 83, 79, 73, 71, 67};

// Vectors of more bytes than this are bound by memory in every pass.
constexpr uint64_t kCacheBytes = uint64_t{1} << 25;

// The moduli of a single coefficient's residues in words of 64, 32, 16 or 8 bits: the narrower,
// the more residues, each taking less memory.
struct Moduli {
    int wordBits;
    std::span<const uint64_t> primes() const
    {
        if (wordBits == 64)
            return kPrimes64;
        if (wordBits == 32)
            return kPrimes32;
        return wordBits == 16 ? std::span<const uint64_t>(kPrimes16) : std::span<const uint64_t>(kPrimes8);
    }
    // Modulus i from i = 1 (i = 0 is 2^w, which does not fit into 64 bits for w = 64).
    uint64_t at(size_t i) const { return i == 1 ? ~uint64_t{0} >> (64 - wordBits) : primes()[i - 2]; }
    size_t available() const { return 2 + primes().size(); }
    // Bits that modulus i adds, at least: its logarithm, a little less.
    double bits(size_t i) const
    {
        if (i == 0)
            return wordBits;
        return std::log2(static_cast<double>(at(i))) - 1e-6;
    }
    size_t bytesPerElement() const { return static_cast<size_t>(wordBits) / 8; }
};

// Where the kernel backs large buffers with huge pages on request: fewer page faults and TLB
// misses on the passes over a residue's vector.
void adviseHugePages([[maybe_unused]] void *begin, [[maybe_unused]] size_t bytes)
{
#ifdef __linux__
    // The advice takes whole pages: the huge pages that lie wholly inside the buffer.
    constexpr uintptr_t kHuge = uintptr_t{1} << 21;
    const auto first = (reinterpret_cast<uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kHuge - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#endif
}

// a(top) modulo the moduli first, first + step, ... into residues, one after the other in one
// vector (its pages are faulted in once, not once a residue).
template <typename W>
void residuesIn(const std::vector<int64_t> &values, int64_t top, size_t width, Moduli moduli, size_t first, size_t step,
                std::vector<uint64_t> &residues, const std::atomic<bool> *stop)
{
    // Not zeroed here: the computation clears what it uses.
    const size_t size = width + (static_cast<uint64_t>(top) >= width ? static_cast<size_t>(sumOf(values)) : 0);
    const auto z = uninitialisedArray<W>(size);
    adviseHugePages(z.get(), size * sizeof(W));
    for (size_t index = first; index < residues.size(); index += step) {
        if (index == 0)
            transposedHalving(WrappingWord<W>{}, values, top, width, z.get(), stop);
        else if (index == 1)
            transposedHalving(OnesComplement<W>{}, values, top, width, z.get(), stop);
        else
            transposedHalving(ModPrime<W>{static_cast<W>(moduli.at(index))}, values, top, width, z.get(), stop);
        residues[index] = z[0];
    }
}

void workOutResidues(const std::vector<int64_t> &values, int64_t top, size_t width, Moduli moduli, size_t first,
                     size_t step, std::vector<uint64_t> &out, const std::atomic<bool> *stop)
{
    if (moduli.wordBits == 8)
        residuesIn<uint8_t>(values, top, width, moduli, first, step, out, stop);
    else if (moduli.wordBits == 16)
        residuesIn<uint16_t>(values, top, width, moduli, first, step, out, stop);
    else if (moduli.wordBits == 32)
        residuesIn<uint32_t>(values, top, width, moduli, first, step, out, stop);
    else
        residuesIn<uint64_t>(values, top, width, moduli, first, step, out, stop);
}

// The number below the product of the moduli with these residues (Garner's mixed radix).
WideCount fromResidues(const std::vector<uint64_t> &residues, Moduli moduli)
{
    std::vector<uint64_t> digits(residues.size());
    digits[0] = residues[0];
    for (size_t i = 1; i < residues.size(); ++i) {
        const uint64_t p = moduli.at(i);
        // The digits so far and the product of their moduli, modulo p.
        uint64_t value = 0;
        uint64_t product = 1;
        for (size_t j = 0; j < i; ++j) {
            value = (value + mulMod(digits[j] % p, product, p)) % p;
            const uint64_t first = static_cast<uint64_t>((UInt128(1) << moduli.wordBits) % p);
            product = mulMod(product, j == 0 ? first : moduli.at(j), p);
        }
        // By Fermat for the primes; modulo 2^w - 1 the product so far, 2^w, is 1.
        const uint64_t inverse = i == 1 ? 1 : powMod(product, p - 2, p);
        digits[i] = mulMod(static_cast<uint64_t>((UInt128(residues[i] % p) + p - value) % p), inverse, p);
    }
    WideCount count;
    for (size_t i = digits.size(); i-- > 0;) {
        if (i + 1 < digits.size()) {
            if (i == 0 && moduli.wordBits == 64) {
                count.multiplyAdd(uint64_t{1} << 32, 0);
                count.multiplyAdd(uint64_t{1} << 32, 0);
            } else {
                count.multiplyAdd(i == 0 ? uint64_t{1} << moduli.wordBits : moduli.at(i), 0);
            }
        }
        count += WideCount(digits[i]);
    }
    return count;
}

// Bits the coefficient a(top) can need, at the most: tighter than boundBits where the values are
// large next to the top. Given the counts of the values from the third smallest up (at most
// `points` tuples, those whose sum is top or less), the count of the second smallest b must
// make the rest a multiple of the smallest a, which only one residue class modulo a / gcd(a, b)
// does: at most top / lcm(a, b) + 1 of them.
int singleBoundBits(std::vector<int64_t> kept, int64_t top)
{
    if (kept.size() < 3)
        return CoefficientBlock::boundBits(kept, top);
    std::sort(kept.begin(), kept.end());
    const int64_t a = kept[0];
    const int64_t b = kept[1];
    const int64_t lcm = a / std::gcd(a, b) * b;
    const long double classBits = std::log2(static_cast<long double>(top / lcm) + 1);
    // The tuples of counts of the rest with a sum up to top: at most the product of their
    // ranges, and at most the volume of the simplex that holds their unit cubes,
    // (top + their values' sum)^m / (m! * their product).
    long double product = 0;
    long double simplex = 0;
    long double sum = 0;
    for (size_t i = 2; i < kept.size(); ++i) {
        const auto v = static_cast<long double>(kept[i]);
        product += std::log2(static_cast<long double>(top / kept[i]) + 1);
        simplex -= std::log2(v) + std::log2(static_cast<long double>(i - 1));
        sum += v;
    }
    simplex += static_cast<long double>(kept.size() - 2) * std::log2(static_cast<long double>(top) + sum);
    const int bits = static_cast<int>(std::ceil(classBits + std::min(product, simplex))) + 2;
    return std::min(bits, CoefficientBlock::boundBits(kept, top));
}

} // namespace

int CoefficientBlock::boundBits(std::span<const int64_t> values, int64_t top)
{
    // Every count but that of the largest value is at most top / v; the largest one is then
    // settled by the rest.
    std::vector<int64_t> kept = valuesUpTo(values, top);
    if (kept.size() < 2)
        return 1;
    std::sort(kept.begin(), kept.end());
    // Also at most the volume of the simplex that holds the unit cubes of those counts:
    // (top + their values' sum)^n / (n! * their product).
    long double product = 0;
    long double simplex = 0;
    long double sum = 0;
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        const auto v = static_cast<long double>(kept[i]);
        product += std::log2(static_cast<long double>(top / kept[i]) + 1);
        simplex -= std::log2(v) + std::log2(static_cast<long double>(i + 1));
        sum += v;
    }
    simplex += static_cast<long double>(kept.size() - 1) * std::log2(static_cast<long double>(top) + sum);
    return static_cast<int>(std::ceil(std::min(product, simplex))) + 2;
}

uint64_t CoefficientBlock::footprintBytes(std::span<const int64_t> values, int64_t top, uint64_t width)
{
    const std::vector<int64_t> kept = valuesUpTo(values, top);
    const auto total = static_cast<uint64_t>(sumOf(kept));
    const uint64_t limbs = std::min(kMaxLimbs, static_cast<size_t>(boundBits(values, top)) / 64 + 1);
    return (std::max(width, total) + total) * limbs * sizeof(uint64_t);
}

CoefficientBlock CoefficientBlock::compute(std::span<const int64_t> values, int64_t top, size_t width)
{
    CoefficientBlock block;
    const std::vector<int64_t> kept = valuesUpTo(values, top);
    const auto total = static_cast<size_t>(sumOf(kept));
    block.top_ = top;
    block.width_ = std::max({width, total, size_t{1}});
    block.limbs_ = std::min(kMaxLimbs, static_cast<size_t>(boundBits(values, top)) / 64 + 1);
    if (top < 0) {
        block.data_.assign(block.width_ * block.limbs_, 0);
        return block;
    }
    // Left uninitialised: the passes clear it slice by slice, and only the block is kept.
    const std::unique_ptr<uint64_t[]> z(new uint64_t[(block.width_ + total) * block.limbs_]);
    dispatch(block.limbs_, std::make_index_sequence<kMaxLimbs>(), kept, top, block.width_, z.get());
    block.data_.reserve(block.width_ * block.limbs_);
    inSlices(0, block.width_, block.limbs_, [&block, &z](size_t from, size_t to) {
        block.data_.insert(block.data_.end(), z.get() + from * block.limbs_, z.get() + to * block.limbs_);
    });
    return block;
}

void CoefficientBlock::addTo(std::vector<uint64_t> &sum, int64_t index, bool subtract) const
{
    if (index < 0)
        return;
    const uint64_t *element = data_.data() + static_cast<size_t>(top_ - index) * limbs_;
    unsigned char carry = 0;
    for (size_t k = 0; k < limbs_; ++k)
        carry = subtract ? subWithBorrow(carry, sum[k], element[k], sum[k])
                         : addWithCarry(carry, sum[k], element[k], sum[k]);
}

WideCount countFromLimbs(const std::vector<uint64_t> &limbs)
{
    WideCount count;
    for (size_t k = limbs.size(); k-- > 0;) {
        count.multiplyAdd(uint64_t{1} << 32, 0);
        count.multiplyAdd(uint64_t{1} << 32, 0);
        count += WideCount(limbs[k]);
    }
    return count;
}

} // namespace kgh

namespace kgh {

namespace {

// About the element steps the series takes for the one coefficient a(top) of these values, to
// choose between ways of working it out.
double seriesSteps(const std::vector<int64_t> &kept, int64_t top)
{
    if (kept.empty() || top <= 0)
        return 1;
    const auto total = static_cast<double>(sumOf(kept));
    const auto count = static_cast<double>(kept.size());
    const double bits = singleBoundBits(kept, top);
    if (static_cast<double>(top) < total)
        return (static_cast<double>(top) + 1) * count * (std::floor(bits / 64) + 1);
    const double halvings = std::log2(static_cast<double>(top) / total) + 1;
    return total * (count + 2 * halvings * (count / 2 + 2)) * (std::floor(bits / 62) + 1);
}

// The sums up to top of multiples of the large values, one for each tuple of their counts,
// where there are at most limit of them (else false).
bool sumsUpTo(std::span<const int64_t> large, int64_t top, size_t limit, std::vector<int64_t> &sums)
{
    sums.assign(1, 0);
    for (const int64_t v : large) {
        const size_t before = sums.size();
        for (size_t i = 0; i < before; ++i) {
            for (int64_t sum = sums[i] + v; sum <= top; sum += v) {
                if (sums.size() >= limit)
                    return false;
                sums.push_back(sum);
            }
        }
    }
    return true;
}

bool singleBySeries(const std::vector<int64_t> &kept, int64_t top, size_t budgetBytes, WideCount &out);

} // namespace

bool CoefficientBlock::single(std::span<const int64_t> values, int64_t top, size_t budgetBytes, WideCount &out)
{
    std::vector<int64_t> kept = valuesUpTo(values, top);
    std::sort(kept.begin(), kept.end());
    // Where the large values have few tuples of counts that fit under the top, a(top) is the
    // sum over those tuples of the small values' coefficient at what each leaves: a series over
    // the small values' sum alone for each (for values far apart: a few small ones, the rest
    // near the top).
    const double whole = seriesSteps(kept, top);
    size_t bestSplit = 0;
    double bestSteps = whole / 2;
    std::vector<int64_t> sums;
    // The search itself takes a small share of the series at most: with each value more among
    // the large ones the tuples only grow, so once they pass that share, none is left.
    const double searched = std::min(whole / (64 * static_cast<double>(kept.size())), double{1 << 20});
    for (size_t split = kept.size(); split-- > 1;) {
        const std::vector<int64_t> small(kept.begin(), kept.begin() + static_cast<ptrdiff_t>(split));
        const double perSum = seriesSteps(small, top);
        const double limit = std::min(bestSteps / perSum, searched);
        if (limit < 1)
            continue;
        const std::span<const int64_t> large(kept.data() + split, kept.size() - split);
        if (!sumsUpTo(large, top, static_cast<size_t>(limit), sums)) {
            if (limit == searched)
                break;
            continue;
        }
        if (static_cast<double>(sums.size()) * perSum < bestSteps) {
            bestSteps = static_cast<double>(sums.size()) * perSum;
            bestSplit = split;
        }
    }
    const std::span<const int64_t> large(kept.data() + bestSplit, kept.size() - bestSplit);
    if (bestSplit != 0 && sumsUpTo(large, top, static_cast<size_t>(searched), sums)) {
        const std::vector<int64_t> small(kept.begin(), kept.begin() + static_cast<ptrdiff_t>(bestSplit));
        std::sort(sums.begin(), sums.end());
        WideCount total;
        bool counted = true;
        for (size_t i = 0; i < sums.size() && counted;) {
            size_t same = i + 1;
            while (same < sums.size() && sums[same] == sums[i])
                ++same;
            WideCount part;
            counted = singleBySeries(small, top - sums[i], budgetBytes, part);
            part.multiplyAdd(same - i, 0);
            total += part;
            i = same;
        }
        if (counted) {
            out = total;
            return true;
        }
    }
    // Largest first: each sweep of a halving shortens the vector by its values for the next.
    std::reverse(kept.begin(), kept.end());
    return singleBySeries(kept, top, budgetBytes, out);
}

namespace {

bool singleBySeries(const std::vector<int64_t> &kept, int64_t top, size_t budgetBytes, WideCount &out)
{
    if (top < 0 || kept.empty()) {
        out = WideCount(top == 0 ? 1 : 0);
        return true;
    }
    const auto total = static_cast<uint64_t>(sumOf(kept));
    // The vector of each residue reaches back over the values' sum beyond its width, and its
    // width must hold a numerator of the values' sum (or reach down to 0).
    const auto width = static_cast<size_t>(std::min<uint64_t>(total, static_cast<uint64_t>(top) + 1));
    const uint64_t elements = width + (static_cast<uint64_t>(top) >= width ? total : 0);
    // Below the values' sum no halving is needed: one series up to the top, whose passes over
    // small values depend on the element before, so one run in limbs costs less than several
    // residues.
    if (static_cast<uint64_t>(top) < total && static_cast<size_t>(singleBoundBits(kept, top)) < 64 * kMaxLimbs) {
        const size_t limbs = static_cast<size_t>(singleBoundBits(kept, top)) / 64 + 1;
        if ((static_cast<uint64_t>(top) + 1) * limbs * sizeof(uint64_t) <= budgetBytes) {
            const auto z = uninitialisedArray<uint64_t>((static_cast<size_t>(top) + 1) * limbs);
            dispatch(limbs, std::make_index_sequence<kMaxLimbs>(), kept, top, static_cast<size_t>(top) + 1, z.get());
            out = countFromLimbs(std::vector<uint64_t>(z.get(), z.get() + limbs));
            return true;
        }
    }
    // The residues are mostly bound by memory, which both cores share: of the word sizes that
    // fit, the one that costs least in all (then on the busier thread).
    const int bits = singleBoundBits(kept, top);
    const bool twoCores = std::thread::hardware_concurrency() >= 2;
    Moduli family{0};
    size_t moduli = 0;
    bool twoThreads = false;
    uint64_t bestWall = 0;
    uint64_t bestAll = 0;
    for (const int wordBits : {64, 32, 16, 8}) {
        const Moduli candidate{wordBits};
        const uint64_t bytes = elements * candidate.bytesPerElement();
        // The count is below 2^bits: moduli whose product reaches that tell it.
        size_t needed = 0;
        double covered = 0;
        while (covered < bits && needed < candidate.available())
            covered += candidate.bits(needed++);
        if (bytes > budgetBytes || covered < bits)
            continue;
        // (A thread pays only for a long series.)
        const bool two = needed > 1 && twoCores && 2 * bytes <= budgetBytes && elements >= kSlice;
        // Each residue costs its bytes and, where its vector fits into the caches, about four
        // more an element in work that does not wait for memory (the first series' passes
        // over small values depend on the element before). Beyond them the passes wait for
        // memory: words of 8 bits cost half of those of 16 a residue, 16 half of 32.
        const uint64_t perElement = 4 * candidate.bytesPerElement() + (bytes > kCacheBytes ? 1 : 16);
        const uint64_t cost = elements * perElement;
        const uint64_t wall = (two ? (needed + 1) / 2 : needed) * cost;
        const uint64_t all = needed * cost;
        if (family.wordBits == 0 || all < bestAll || (all == bestAll && wall < bestWall)) {
            family = candidate;
            moduli = needed;
            twoThreads = two;
            bestWall = wall;
            bestAll = all;
        }
    }
    if (family.wordBits == 0)
        return false;

    std::vector<uint64_t> found(moduli);
    std::atomic<bool> stop{false};
    std::exception_ptr helperFailed;
    std::thread helper;
    // On every way out, also when the work here throws (a cancel from KeepAlive::work), the
    // helper is stopped and joined before anything it uses goes.
    struct Joiner {
        std::thread &thread;
        std::atomic<bool> &stop;
        ~Joiner()
        {
            if (thread.joinable()) {
                stop.store(true, std::memory_order_relaxed);
                thread.join();
            }
        }
    } joiner{helper, stop};
    if (twoThreads) {
        try {
            helper = std::thread([&] {
                try {
                    workOutResidues(kept, top, width, family, 1, 2, found, &stop);
                } catch (const Stopped &) {
                } catch (...) {
                    helperFailed = std::current_exception();
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: this one works out every residue.
        }
    }
    const size_t step = helper.joinable() ? 2 : 1;
    workOutResidues(kept, top, width, family, 0, step, found, nullptr);
    if (helper.joinable())
        helper.join();
    if (helperFailed)
        std::rethrow_exception(helperFailed);
    out = fromResidues(found, family);
    return true;
}

} // namespace

} // namespace kgh
