// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "residue_meeting.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "helper_thread.h"
#include "keep_alive.h"
#include "meet_in_the_middle.h"
#include "uninitialised_array.h"

namespace kgh {
namespace {

// A list entry while the sums are merged: the sum in the high word, its ways in the low one.
// Once sorted by residue: the residue, the quotient and the ways, from the top bit down, in
// fields as wide as the modulus and the amount ask for (residue and quotient take at most 33
// bits, so the ways keep 31).
constexpr uint64_t kMaxWays = (uint64_t{1} << 31) - 1;
constexpr int kDigitBits = 8;
// The candidates whose exact sizes are worked out before one is chosen.
constexpr size_t kCandidatesChecked = 8;
// Lists shorter than this in all are made on one thread: a thread costs more than it saves.
constexpr uint64_t kEntriesForAHelper = uint64_t{1} << 20;

// Set on the helper thread that lists the second group: the count it works for has ended
// (the window's thread left it, a cancel thrown out of KeepAlive::work).
thread_local const std::atomic<bool> *helperStop = nullptr;
struct Stopped {};

// Stops a helper that is no longer waited for.
void stopIfAbandoned()
{
    if (helperStop != nullptr && helperStop->load(std::memory_order_relaxed))
        throw Stopped{};
}

// Reports work to KeepAlive (which does nothing on a helper thread), and stops a helper that is
// no longer waited for.
void progress(uint64_t steps = 1)
{
    KeepAlive::work(steps);
    stopIfAbandoned();
}

uint64_t shiftedLeft(uint64_t x, int shift)
{
    return shift >= 64 ? 0 : x << shift;
}

uint64_t shiftedRight(uint64_t x, int shift)
{
    return shift >= 64 ? 0 : x >> shift;
}

// log2 of about the tuples of counts of a group of values whose sum is at most amount: the
// volume of the simplex, with half of each value's size added to the amount for the cubes at
// its border (and at least the counts of its smallest value alone).
class TupleEstimate {
public:
    explicit TupleEstimate(int64_t amount) : amount_(static_cast<double>(amount)) {}
    void add(int64_t value)
    {
        ++size_;
        sum_ += static_cast<double>(value);
        logProduct_ += std::log2(static_cast<double>(value)) + std::log2(static_cast<double>(size_));
        smallest_ = std::min(smallest_, static_cast<double>(value));
    }
    double log2Tuples() const
    {
        if (size_ == 0)
            return 0;
        const double simplex = size_ * std::log2(amount_ + sum_ / 2) - logProduct_;
        return std::max(simplex, std::log2(std::floor(amount_ / smallest_) + 1));
    }

private:
    double amount_;
    int size_ = 0;
    double sum_ = 0;
    double logProduct_ = 0;
    double smallest_ = std::numeric_limits<double>::max();
};

// Entries the lists of a split hold at once at the most: the first list with the second being
// built (the list below it and its own) or sorted (with a buffer as long), or the first being
// sorted.
uint64_t peakEntries(uint64_t first, uint64_t second)
{
    return first + std::max(first, 2 * second);
}

// The sums up to top that counts of these values (largest first) make, ascending, each packed
// with its number of ways, made in turns in `a` and `b` (each as long as the list may grow): the
// list ends in one of them, `out`. False where a list would pass their length, or a sum would have
// more than kMaxWays ways.
bool sumsWithWaysUpTo(std::span<const int64_t> values, uint64_t top, std::span<uint64_t> a, std::span<uint64_t> b,
                      std::span<uint64_t> &out)
{
    const size_t room = std::min(a.size(), b.size());
    if (room == 0)
        return false;
    uint64_t *list = a.data();
    size_t listSize = 1;
    list[0] = 1; // the sum 0, in one way
    uint64_t *sums = b.data();
    for (const int64_t value : values) {
        // The sums of this level are those of the one below, and v plus those of this level:
        // both runs ascend, so one merge that reads its own output behind it makes the list.
        const auto v = static_cast<uint64_t>(value);
        size_t i = 0;
        size_t j = 0;
        size_t made = 0;
        while (true) {
            const uint64_t fromBelow = i < listSize ? list[i] >> 32 : top + 1;
            const uint64_t shifted = j < made ? (sums[j] >> 32) + v : top + 1;
            const uint64_t next = std::min(fromBelow, shifted);
            if (next > top)
                break;
            uint64_t ways = 0;
            if (fromBelow == next)
                ways += list[i++] & 0xffffffffU;
            if (shifted == next)
                ways += sums[j++] & 0xffffffffU;
            if (ways > kMaxWays || made == room)
                return false;
            sums[made++] = next << 32 | ways;
            progress();
        }
        std::swap(list, sums);
        listSize = made;
    }
    out = std::span<uint64_t>(list, listSize);
    return true;
}

// The layout of a list sorted by residue modulo the modulus.
struct Fields {
    uint64_t modulus;
    int residueBits;
    int quotientBits;
    int waysBits;

    int residueShift() const { return quotientBits + waysBits; }
    uint64_t waysMask() const { return (uint64_t{1} << waysBits) - 1; }
    uint64_t residueOf(uint64_t entry) const { return shiftedRight(entry, residueShift()); }
};

// Turns packed sums (ascending) into residue, quotient and ways, in place.
void toResidues(std::span<uint64_t> list, const Fields &fields)
{
    uint64_t quotient = 0;
    uint64_t nextMultiple = fields.modulus;
    for (uint64_t &entry : list) {
        const uint64_t sum = entry >> 32;
        if (sum >= nextMultiple) {
            quotient = sum / fields.modulus;
            nextMultiple = (quotient + 1) * fields.modulus;
        }
        const uint64_t residue = sum - quotient * fields.modulus;
        entry = shiftedLeft(residue, fields.residueShift()) | quotient << fields.waysBits | (entry & 0xffffffffU);
        progress();
    }
}

// Sorts by residue, stably (the quotients of a residue stay ascending), with a buffer as long:
// least significant digit first, in digits of up to kDigitBits bits (few enough buckets for the
// scatter to stay in the cache). With twoThreads a long list is sorted in two halves at once, each
// bucket taking the first half's entries before the second's. The sorted list ends in the list's
// place or the buffer's.
std::span<uint64_t> sortByResidue(std::span<uint64_t> list, std::span<uint64_t> buffer, const Fields &fields,
                                  bool twoThreads)
{
    if (fields.residueBits == 0)
        return list;
    const int passes = (fields.residueBits + kDigitBits - 1) / kDigitBits;
    const int digitBits = (fields.residueBits + passes - 1) / passes;
    const size_t buckets = size_t{1} << digitBits;
    const uint64_t mask = buckets - 1;
    const size_t n = list.size();
    const size_t parts = twoThreads && n >= kEntriesForAHelper && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
    const size_t half = parts == 2 ? n / 2 : n;
    const auto digit = [&](uint64_t entry, int pass) {
        return static_cast<size_t>((entry >> (fields.residueShift() + pass * digitBits)) & mask);
    };
    // counts[(pass * 2 + part) * buckets + bucket]. One half's buckets depend on the order the
    // pass before left: each scatter counts them for the next pass, by where it puts an entry.
    std::vector<size_t> counts(static_cast<size_t>(passes) * 2 * buckets, 0);
    const auto at = [&](int pass, size_t part) {
        return counts.data() + (static_cast<size_t>(pass) * 2 + part) * buckets;
    };
    // KeepAlive does nothing on a helper thread: it stops itself between stretches.
    KeepAlive::inStretches(0, n, 1, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            ++at(0, i < half ? 0 : 1)[digit(list[i], 0)];
        stopIfAbandoned();
    });
    std::span<uint64_t> from = list;
    std::span<uint64_t> to = buffer.first(n);
    std::vector<size_t> starts(2 * buckets);
    std::vector<size_t> nextCounts(2 * 2 * buckets); // by part scattering, then half written to
    for (int pass = 0; pass < passes; ++pass) {
        size_t start = 0;
        for (size_t b = 0; b < buckets; ++b) {
            for (size_t part = 0; part < 2; ++part) {
                starts[part * buckets + b] = start;
                start += at(pass, part)[b];
            }
        }
        const bool counting = pass + 1 < passes;
        std::fill(nextCounts.begin(), nextCounts.end(), 0);
        const auto scatter = [&](size_t part, size_t begin, size_t end) {
            size_t *next = starts.data() + part * buckets;
            size_t *counted = nextCounts.data() + part * 2 * buckets;
            for (size_t i = begin; i < end; ++i) {
                const size_t place = next[digit(from[i], pass)]++;
                to[place] = from[i];
                if (counting)
                    ++counted[(place < half ? 0 : buckets) + digit(from[i], pass + 1)];
            }
        };
        HelperThread helper;
        if (parts == 2) {
            helper.start([&] {
                helperStop = &helper.stopRequested();
                try {
                    for (size_t begin = half; begin < n; begin += KeepAlive::kStretch) {
                        scatter(1, begin, std::min(n, begin + KeepAlive::kStretch));
                        stopIfAbandoned();
                    }
                } catch (const Stopped &) {
                }
            });
        }
        const size_t mine = helper.running() ? half : n;
        KeepAlive::inStretches(0, mine, 1, [&](size_t begin, size_t end) {
            const size_t split = std::min(end, std::max(begin, half));
            scatter(0, begin, split);
            scatter(1, split, end);
            stopIfAbandoned();
        });
        helper.join();
        if (counting)
            for (size_t part = 0; part < 2; ++part)
                for (size_t b = 0; b < 2 * buckets; ++b)
                    at(pass + 1, 0)[b] += nextCounts[part * 2 * buckets + b];
        std::swap(from, to);
    }
    return from;
}

// Room for the entries of lists: left uninitialised, so that only the entries made touch memory.
class Room {
public:
    explicit Room(uint64_t entries)
        : data_(uninitialisedArray<uint64_t>(static_cast<size_t>(entries))), size_(static_cast<size_t>(entries))
    {
    }
    std::span<uint64_t> all() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<uint64_t[]> data_;
    size_t size_;
};

} // namespace

std::optional<ResiduePlan> planResidueMeeting(std::span<const int64_t> values, int64_t amount, size_t budgetBytes,
                                              double mostEntries)
{
    if (amount < 0 || amount > std::numeric_limits<uint32_t>::max() ||
        std::any_of(values.begin(), values.end(), [](int64_t v) { return v <= 0; }))
        return std::nullopt;
    // Values above the amount take no part.
    std::vector<int64_t> kept;
    for (const int64_t v : values)
        if (v <= amount)
            kept.push_back(v);
    if (kept.empty())
        return std::nullopt;
    std::sort(kept.begin(), kept.end(), std::greater<>());
    const uint64_t budgetEntries = budgetBytes / sizeof(uint64_t);
    const size_t n = kept.size();

    // Every modulus and every split of the rest, by their estimated sizes.
    struct Candidate {
        double entries;
        size_t modulus;
        uint32_t firstGroup;
    };
    std::vector<Candidate> candidates;
    const auto groups = [&kept, n](size_t modulus, uint32_t mask, bool inMask) {
        std::vector<int64_t> group;
        for (size_t i = 0, bit = 0; i < n; ++i) {
            if (i == modulus)
                continue;
            if (((mask >> bit++) & 1U) == (inMask ? 1U : 0U))
                group.push_back(kept[i]);
        }
        return group;
    };
    for (size_t modulus = 0; modulus < n; ++modulus) {
        for (uint32_t mask = 0; mask < (uint32_t{1} << (n - 1)); ++mask) {
            TupleEstimate inMask(amount);
            TupleEstimate outOfMask(amount);
            for (size_t i = 0, bit = 0; i < n; ++i)
                if (i != modulus)
                    ((mask >> bit++) & 1U ? inMask : outOfMask).add(kept[i]);
            const double in = std::exp2(inMask.log2Tuples());
            const double out = std::exp2(outOfMask.log2Tuples());
            // The larger list first; estimates may be off by some, so twice the budget passes.
            const double first = std::max(in, out);
            const double second = std::min(in, out);
            if (first + std::max(first, 2 * second) > 2.0 * static_cast<double>(budgetEntries) ||
                first + second > 2 * mostEntries)
                continue;
            candidates.push_back(Candidate{first + second, modulus, in >= out ? mask : ~mask});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.entries < b.entries; });

    // The few best by estimate, by their exact numbers of tuples (which bound the lists).
    std::optional<ResiduePlan> best;
    for (size_t c = 0; c < std::min(candidates.size(), kCandidatesChecked); ++c) {
        ResiduePlan plan;
        plan.modulus = kept[candidates[c].modulus];
        plan.first = groups(candidates[c].modulus, candidates[c].firstGroup, true);
        plan.second = groups(candidates[c].modulus, candidates[c].firstGroup, false);
        plan.firstTuples = MeetInTheMiddle::tuplesUpTo(plan.first, amount, budgetEntries);
        plan.secondTuples = MeetInTheMiddle::tuplesUpTo(plan.second, amount, budgetEntries);
        if (plan.firstTuples < plan.secondTuples) {
            std::swap(plan.first, plan.second);
            std::swap(plan.firstTuples, plan.secondTuples);
        }
        if (peakEntries(plan.firstTuples, plan.secondTuples) > budgetEntries)
            continue;
        if (!best || plan.entries() < best->entries())
            best = std::move(plan);
    }
    return best;
}

bool countByResidueMeeting(const ResiduePlan &plan, int64_t amount, size_t budgetBytes, WideCount &out)
{
    if (amount < 0 || amount > std::numeric_limits<uint32_t>::max() || plan.modulus <= 0 || plan.modulus > amount)
        return false;
    const auto top = static_cast<uint64_t>(amount);
    Fields fields{static_cast<uint64_t>(plan.modulus), 0, 0, 0};
    fields.residueBits = static_cast<int>(std::bit_width(fields.modulus - 1));
    fields.quotientBits = static_cast<int>(std::bit_width(top / fields.modulus));
    fields.waysBits = 64 - fields.residueBits - fields.quotientBits;
    const uint64_t budgetEntries = budgetBytes / sizeof(uint64_t);
    // Each list is made in two rooms as long as its tuples (each level's list from the one below
    // it, then sorted from one room into the other).
    // (A plan's own numbers of tuples, where it has them: a list that would pass them, planned
    // for a smaller amount, is not counted.)
    const uint64_t firstRoom = plan.firstTuples != 0 ? plan.firstTuples
                                                     : MeetInTheMiddle::tuplesUpTo(plan.first, amount, budgetEntries);
    const uint64_t secondRoom = plan.secondTuples != 0
                                    ? plan.secondTuples
                                    : MeetInTheMiddle::tuplesUpTo(plan.second, amount, budgetEntries);
    if (2 * firstRoom > budgetEntries || 2 * secondRoom > budgetEntries)
        return false;

    // The first group's sums a, and the second's as t = amount - b (ascending once reversed):
    // a way is a pair of one residue with a <= t. Each list is made in rooms a and b in turns,
    // then sorted into the one it does not lie in.
    const auto list = [&](const std::vector<int64_t> &group, bool asRests, std::span<uint64_t> a, std::span<uint64_t> b,
                          std::span<uint64_t> &sorted, bool twoThreads) {
        std::span<uint64_t> sums;
        if (!sumsWithWaysUpTo(group, top, a, b, sums))
            return false;
        if (asRests) {
            std::reverse(sums.begin(), sums.end());
            for (uint64_t &entry : sums)
                entry = (top - (entry >> 32)) << 32 | (entry & 0xffffffffU);
        }
        toResidues(sums, fields);
        sorted = sortByResidue(sums, sums.data() == a.data() ? b : a, fields, twoThreads);
        return true;
    };
    std::span<uint64_t> first;
    std::span<uint64_t> second;
    std::optional<Room> firstA;
    std::optional<Room> firstB;
    std::optional<Room> secondRooms;
    // Where both lists fit at once, the second is made on a helper thread while this one makes
    // the first; the helper is joined before anything it uses goes, also when a cancel throws
    // here.
    const bool together = std::thread::hardware_concurrency() >= 2 && firstRoom + secondRoom >= kEntriesForAHelper &&
                          2 * (firstRoom + secondRoom) <= budgetEntries;
    if (together) {
        firstA.emplace(firstRoom);
        firstB.emplace(firstRoom);
        secondRooms.emplace(2 * secondRoom);
        const std::span<uint64_t> rooms = secondRooms->all();
        HelperThread helper;
        bool secondListed = false;
        helper.start([&] {
            helperStop = &helper.stopRequested();
            try {
                secondListed = list(plan.second, true, rooms.first(secondRoom), rooms.subspan(secondRoom), second,
                                    false);
            } catch (const Stopped &) {
            }
        });
        if (helper.running()) {
            const bool firstListed = list(plan.first, false, firstA->all(), firstB->all(), first, false);
            helper.join();
            if (!firstListed || !secondListed)
                return false;
        }
    }
    if (first.empty()) {
        // The first list, then the second in the room the first no longer needs where it fits.
        if (firstRoom + std::max(firstRoom, 2 * secondRoom) > budgetEntries)
            return false;
        firstA.emplace(firstRoom);
        firstB.emplace(firstRoom);
        if (!list(plan.first, false, firstA->all(), firstB->all(), first, true))
            return false;
        std::optional<Room> &spare = first.data() == firstA->all().data() ? firstB : firstA;
        if (2 * secondRoom > firstRoom) {
            spare.reset();
            secondRooms.emplace(2 * secondRoom);
        }
        const std::span<uint64_t> rooms = (secondRooms ? *secondRooms : *spare).all();
        if (!list(plan.second, true, rooms.first(secondRoom), rooms.subspan(secondRoom, secondRoom), second, true))
            return false;
    }

    // One merge in the order of residue and quotient, a before t where both are equal: the ways
    // of the a's seen so far of t's residue are those that pair with t.
    const uint64_t waysMask = fields.waysMask();
    UInt128 total = 0;
    uint64_t residue = std::numeric_limits<uint64_t>::max(); // of the a's counted in residueWays
    uint64_t residueWays = 0;
    size_t i = 0;
    for (const uint64_t t : second) {
        const uint64_t key = t >> fields.waysBits;
        for (; i < first.size() && (first[i] >> fields.waysBits) <= key; ++i) {
            const uint64_t r = fields.residueOf(first[i]);
            if (r != residue) {
                residue = r;
                residueWays = 0;
            }
            residueWays += first[i] & waysMask;
        }
        if (fields.residueOf(t) == residue)
            total += UInt128{residueWays} * (t & waysMask);
        KeepAlive::work();
    }
    out = WideCount(total);
    return true;
}

} // namespace kgh
