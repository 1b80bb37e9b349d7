// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The single coefficient a(top) of CoefficientBlock (coefficient_block.h): from residues worked
// out on up to two threads, or as a sum over the large values' tuples of counts.

#include "coefficient_block.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>

#include "helper_thread.h"
#include "mixed_radix.h"
#include "transposed_halving.h"
#include "uninitialised_array.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kgh {

using namespace halving;

namespace {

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

// Primes just below 2^31, 2^15 and 2^7 (and 2^62: kPrimesBelow2To62): with 2^w and 2^w - 1
// (coprime to every one of them), the moduli of a single coefficient's residues in words of w bits.
constexpr uint64_t kPrimes32[] = {(uint64_t{1} << 31) - 1,   (uint64_t{1} << 31) - 19,  (uint64_t{1} << 31) - 61,
                                  (uint64_t{1} << 31) - 69,  (uint64_t{1} << 31) - 85,  (uint64_t{1} << 31) - 99,
                                  (uint64_t{1} << 31) - 105, (uint64_t{1} << 31) - 151, (uint64_t{1} << 31) - 159,
                                  (uint64_t{1} << 31) - 171, (uint64_t{1} << 31) - 225, (uint64_t{1} << 31) - 249};
constexpr uint64_t kPrimes16[] = {32749, 32719, 32717, 32713, 32707, 32693, 32687, 32653, 32647, 32633, 32621, 32611};
constexpr uint64_t kPrimes8[] = {127, 113, 109, 107, 103, 101, 97, 89, 83, 79, 73, 71, 67};

#ifndef __wasm__
// Vectors of more bytes than this are bound by memory in every pass.
constexpr uint64_t kCacheBytes = uint64_t{1} << 25;
#endif

// The moduli of a single coefficient's residues in words of 64, 32, 16 or 8 bits: the narrower,
// the more residues, each taking less memory.
struct Moduli {
    int wordBits;
    std::span<const uint64_t> primes() const
    {
        if (wordBits == 64)
            return kPrimesBelow2To62;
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

// a(top - j) for each j of offsets (the first 0, each below the width) modulo the moduli first,
// first + step, ... (of count) into residues[i * count + modulus], one modulus after the other in
// one vector (its pages are faulted in once, not once a residue).
template <typename W>
void residuesIn(const std::vector<int64_t> &values, int64_t top, size_t width, const std::vector<size_t> &offsets,
                Moduli moduli, size_t count, size_t first, size_t step, std::vector<uint64_t> &residues,
                const std::atomic<bool> *stop)
{
    // Not zeroed here: the computation clears what it uses.
    const size_t size = width + (static_cast<uint64_t>(top) >= width ? static_cast<size_t>(sumOf(values)) : 0);
    const auto z = uninitialisedArray<W>(size);
    adviseHugePages(z.get(), size * sizeof(W));
    for (size_t index = first; index < count; index += step) {
        if (index == 0)
            transposedHalving(WrappingWord<W>{}, values, top, width, z.get(), stop);
        else if (index == 1)
            transposedHalving(OnesComplement<W>{}, values, top, width, z.get(), stop);
        else
            transposedHalving(ModPrime<W>{static_cast<W>(moduli.at(index))}, values, top, width, z.get(), stop);
        for (size_t i = 0; i < offsets.size(); ++i)
            residues[i * count + index] = z[offsets[i]];
    }
}

void workOutResidues(const std::vector<int64_t> &values, int64_t top, size_t width, const std::vector<size_t> &offsets,
                     Moduli moduli, size_t count, size_t first, size_t step, std::vector<uint64_t> &out,
                     const std::atomic<bool> *stop)
{
    if (moduli.wordBits == 8)
        residuesIn<uint8_t>(values, top, width, offsets, moduli, count, first, step, out, stop);
    else if (moduli.wordBits == 16)
        residuesIn<uint16_t>(values, top, width, offsets, moduli, count, first, step, out, stop);
    else if (moduli.wordBits == 32)
        residuesIn<uint32_t>(values, top, width, offsets, moduli, count, first, step, out, stop);
    else
        residuesIn<uint64_t>(values, top, width, offsets, moduli, count, first, step, out, stop);
}

#if defined(__GNUC__) && defined(__i386__) && !defined(__SSE2__)
// A 32-bit build for any x86 processor: where it has SSE2, the same passes compiled for its
// vector registers (every call inlined into this one), several times faster.
__attribute__((target("sse2"), flatten)) void workOutResiduesInVectors(const std::vector<int64_t> &values, int64_t top,
                                                                       size_t width, const std::vector<size_t> &offsets,
                                                                       Moduli moduli, size_t count, size_t first,
                                                                       size_t step, std::vector<uint64_t> &out,
                                                                       const std::atomic<bool> *stop)
{
    workOutResidues(values, top, width, offsets, moduli, count, first, step, out, stop);
}
#endif

void workOutResiduesFast(const std::vector<int64_t> &values, int64_t top, size_t width,
                         const std::vector<size_t> &offsets, Moduli moduli, size_t count, size_t first, size_t step,
                         std::vector<uint64_t> &out, const std::atomic<bool> *stop)
{
#if defined(__GNUC__) && defined(__i386__) && !defined(__SSE2__)
    if (__builtin_cpu_supports("sse2")) {
        workOutResiduesInVectors(values, top, width, offsets, moduli, count, first, step, out, stop);
        return;
    }
#endif
    workOutResidues(values, top, width, offsets, moduli, count, first, step, out, stop);
}

// The number below the product of the moduli with these residues, one for each of the first
// moduli.
WideCount fromResidues(const std::vector<uint64_t> &residues, Moduli moduli)
{
    std::vector<uint64_t> all(residues.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i == 0 ? (moduli.wordBits == 64 ? 0 : uint64_t{1} << moduli.wordBits) : moduli.at(i);
    return MixedRadix(all).fromResidues(residues);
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
bool tupleSumsUpTo(std::span<const int64_t> large, int64_t top, size_t limit, std::vector<int64_t> &sums)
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

#ifndef __wasm__
// What a residue costs an element where its vector is larger than the caches: more than the
// word's bytes' share for wider words (measured per residue on vectors of 10^8 elements: 16 bits
// 2.2 times 8, 32 bits 6 times, 64 bits 7 times).
uint64_t boundByMemory(int wordBits)
{
    switch (wordBits) {
    case 8:
        return 5;
    case 16:
        return 11;
    case 32:
        return 30;
    default:
        return 35;
    }
}
#endif

// a(top), and a(m) for each m of alsoAt that the same passes work out (top - width < m < top) into
// alsoFound.
bool singleBySeries(const std::vector<int64_t> &kept, int64_t top, size_t budgetBytes, WideCount &out,
                    std::span<const int64_t> alsoAt, std::vector<std::pair<int64_t, WideCount>> *alsoFound)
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
            const auto at = [&z, limbs, top](int64_t m) {
                const uint64_t *element = z.get() + static_cast<size_t>(top - m) * limbs;
                return countFromLimbs(std::vector<uint64_t>(element, element + limbs));
            };
            out = at(top);
            for (const int64_t m : alsoAt)
                if (alsoFound != nullptr && m >= 0 && m < top)
                    alsoFound->emplace_back(m, at(m));
            return true;
        }
    }
    // The residues are mostly bound by memory, which both cores share: of the word sizes that
    // fit, the one that costs least in all (then on the busier thread).
    const int bits = singleBoundBits(kept, top);
#ifdef __EMSCRIPTEN__
    // The WebAssembly build has no threads.
    const bool twoCores = false;
#else
    const bool twoCores = std::thread::hardware_concurrency() >= 2;
#endif
    Moduli family{0};
    size_t moduli = 0;
    bool twoThreads = false;
    uint64_t bestScore = 0;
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
        const bool two = needed > 1 && twoCores && 2 * bytes <= budgetBytes && elements >= KeepAlive::kStretch;
        // Each residue costs its bytes and, where its vector fits into the caches, about four
        // more an element in work that does not wait for memory (the first series' passes
        // over small values depend on the element before). Beyond them the passes wait for
        // memory.
#ifdef __wasm__
        // WebAssembly's passes are bound by its instructions, not by memory: 64-bit words are
        // native there as well, and its 16-byte vectors take a word of any size, so a pass
        // costs about the same for every word and the fewest residues win (measured on 10^8
        // with values near 10^6: 64 and 32 bits 0.8 s, 16 bits 0.8 s, 8 bits 1.1 s).
        const uint64_t perElement = candidate.bytesPerElement() + 8;
        const uint64_t cost = elements * perElement;
#else
        const uint64_t perElement = bytes > kCacheBytes ? boundByMemory(wordBits)
                                                        : 4 * candidate.bytesPerElement() + 16;
        // Where a register holds 32 bits, a word of 64 takes two of them and its sums a carry.
        const uint64_t cost = elements * perElement * (wordBits == 64 && sizeof(void *) < 8 ? 3 : 1);
#endif
        // What the run waits for weighs twice the work of both cores: a narrower word on two
        // threads beats one residue of 64 bits that costs a little less in all.
        const uint64_t wall = (two ? (needed + 1) / 2 : needed) * cost;
        const uint64_t all = needed * cost;
        const uint64_t score = all + 2 * wall;
        if (family.wordBits == 0 || score < bestScore) {
            family = candidate;
            moduli = needed;
            twoThreads = two;
            bestScore = score;
        }
    }
    if (family.wordBits == 0)
        return false;

    // The passes leave a(top - j) for every j below the width: those asked for are read as well.
    std::vector<size_t> offsets{0};
    std::vector<int64_t> also;
    for (const int64_t m : alsoAt) {
        if (alsoFound != nullptr && m >= 0 && m < top && static_cast<uint64_t>(top - m) < width) {
            offsets.push_back(static_cast<size_t>(top - m));
            also.push_back(m);
        }
    }
    std::vector<uint64_t> found(moduli * offsets.size());
    HelperThread helper;
    if (twoThreads) {
        helper.start([&] {
            try {
                workOutResiduesFast(kept, top, width, offsets, family, moduli, 1, 2, found, &helper.stopRequested());
            } catch (const Stopped &) {
            }
        });
    }
    // Without a helper this thread works out every residue.
    workOutResiduesFast(kept, top, width, offsets, family, moduli, 0, helper.running() ? 2 : 1, found, nullptr);
    helper.join();
    const auto residuesOf = [&found, moduli](size_t i) {
        return std::vector<uint64_t>(found.begin() + static_cast<ptrdiff_t>(i * moduli),
                                     found.begin() + static_cast<ptrdiff_t>((i + 1) * moduli));
    };
    out = fromResidues(residuesOf(0), family);
    for (size_t i = 0; i < also.size(); ++i)
        alsoFound->emplace_back(also[i], fromResidues(residuesOf(i + 1), family));
    return true;
}

} // namespace

bool CoefficientBlock::single(std::span<const int64_t> values, int64_t top, size_t budgetBytes, WideCount &out,
                              std::span<const int64_t> alsoAt, std::vector<std::pair<int64_t, WideCount>> *alsoFound)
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
        if (!tupleSumsUpTo(large, top, static_cast<size_t>(limit), sums)) {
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
    if (bestSplit != 0 && tupleSumsUpTo(large, top, static_cast<size_t>(searched), sums)) {
        const std::vector<int64_t> small(kept.begin(), kept.begin() + static_cast<ptrdiff_t>(bestSplit));
        std::sort(sums.begin(), sums.end());
        WideCount total;
        bool counted = true;
        for (size_t i = 0; i < sums.size() && counted;) {
            size_t same = i + 1;
            while (same < sums.size() && sums[same] == sums[i])
                ++same;
            WideCount part;
            counted = singleBySeries(small, top - sums[i], budgetBytes, part, {}, nullptr);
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
    return singleBySeries(kept, top, budgetBytes, out, alsoAt, alsoFound);
}

} // namespace kgh
