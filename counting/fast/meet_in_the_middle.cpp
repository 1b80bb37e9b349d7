// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "meet_in_the_middle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "coefficient_block.h"
#include "keep_alive.h"

namespace kgh {
namespace {

// A lookup in the lower list costs a few times a step of the merge that builds it.
constexpr uint64_t kLookupCost = 4;
// Room for the rounding of the logarithms below (a thousandth of the volume).
constexpr double kVolumeMargin = 1e-3;

uint64_t tuplesFrom(std::span<const int64_t> values, size_t next, int64_t rest, uint64_t counted, uint64_t limit)
{
    // The last value's counts are counted at once: rest / v + 1 of them.
    if (next + 1 == values.size())
        return counted + static_cast<uint64_t>(rest / values[next]) + 1;
    for (int64_t left = rest; left >= 0 && counted <= limit; left -= values[next]) {
        KeepAlive::work();
        counted = tuplesFrom(values, next + 1, left, counted, limit);
    }
    return counted;
}

} // namespace

uint64_t MeetInTheMiddle::tuplesUpTo(std::span<const int64_t> values, int64_t amount, uint64_t limit)
{
    if (values.empty())
        return 1;
    // The simplex the counts span, amount^n / (n! * their product), lies inside the unit cubes
    // of its lattice points (each point's floor is one): where its volume is beyond the limit,
    // so are the tuples, and they need not be walked (tens of millions for values of 10^6).
    double logVolume = -std::lgamma(static_cast<double>(values.size()) + 1);
    for (const int64_t v : values)
        logVolume += std::log(static_cast<double>(amount)) - std::log(static_cast<double>(v));
    if (amount > 0 && logVolume > std::log(static_cast<double>(limit)) + kVolumeMargin)
        return limit + 1;
    // Largest values outermost: the walk then has the fewest inner nodes.
    std::vector<int64_t> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    return tuplesFrom(sorted, 0, amount, 0, limit);
}

std::unique_ptr<MeetInTheMiddle> MeetInTheMiddle::build(std::span<const int64_t> values, int64_t amount,
                                                        size_t budgetBytes, int split)
{
    // Sums are stored in 32 bits, which limits the amount; a value of 0 or less would keep the
    // loops over counts from ending.
    if (values.empty() || amount < 0 || amount > std::numeric_limits<uint32_t>::max() ||
        std::any_of(values.begin(), values.end(), [](int64_t v) { return v <= 0; }))
        return nullptr;
    // Each sum takes 8 bytes in its list and about 2 in the directory; the lower levels' lists
    // are shorter than the top one's.
    const uint64_t maxEntries = budgetBytes / 16;
    const uint64_t maxWalk = maxEntries * 4;
    int best = 0;
    uint64_t bestCost = std::numeric_limits<uint64_t>::max();
    // Another lower value never lowers the number of tuples, so the first m over the budget ends
    // the search. The walk shrinks as m grows, so one that is too long only rules out this m.
    for (size_t m = 1; m <= values.size(); ++m) {
        const uint64_t lower = tuplesUpTo(values.first(m), amount, maxEntries);
        if (lower > maxEntries)
            break;
        const uint64_t upper = tuplesUpTo(values.subspan(m), amount, maxWalk);
        if (upper > maxWalk)
            continue;
        // For example, 1000 lower tuples and 50 upper ones cost 1200, and beat 400 and 300, which
        // cost 1600.
        const uint64_t cost = lower + kLookupCost * upper;
        if (cost < bestCost) {
            bestCost = cost;
            best = static_cast<int>(m);
        }
    }
    if (split != 0)
        best = std::min(split, static_cast<int>(values.size()));
    if (best == 0)
        return nullptr;
    std::unique_ptr<MeetInTheMiddle> sums(new MeetInTheMiddle(values, amount));
    if (!sums->buildLower(best, maxEntries))
        return nullptr;
    return sums;
}

bool MeetInTheMiddle::buildLower(int m, size_t budgetEntries)
{
    const auto top = static_cast<uint64_t>(amount_);
    std::vector<Sum> first;
    // Counting in 64 bits keeps s from wrapping around when top is near 2^32.
    for (uint64_t s = 0; s <= top; s += static_cast<uint64_t>(values_[0]))
        first.push_back(Sum{static_cast<uint32_t>(s), 1});
    lower_.push_back(std::move(first));
    size_t entries = lower_.back().size();
    for (size_t level = 1; level < static_cast<size_t>(m); ++level) {
        // The sums of this level are those of the one below, and v plus those of this level:
        // both runs ascend, so one merge that reads its own output behind it makes the list.
        const std::vector<Sum> &below = lower_.back();
        const auto v = static_cast<uint64_t>(values_[level]);
        std::vector<Sum> sums;
        sums.reserve(below.size());
        size_t i = 0;
        size_t j = 0;
        while (true) {
            // top + 1 marks a run that is used up. With values 2 and 3 up to 6, below is 0, 2, 4,
            // 6 and the merge gives 0, 2, 3, 4, 5, 6.
            const uint64_t fromBelow = i < below.size() ? below[i].sum : top + 1;
            const uint64_t shifted = j < sums.size() ? sums[j].sum + v : top + 1;
            const uint64_t next = std::min(fromBelow, shifted);
            if (next > top)
                break;
            uint64_t ways = 0;
            // Both runs may offer the same sum, as with 6 = 2 + 2 + 2 = 3 + 3 above: both advance
            // and their ways are added, so each sum appears once.
            if (fromBelow == next)
                ways += below[i++].ways;
            if (shifted == next)
                ways += sums[j++].ways;
            // The entries count runs over all levels, as every list is kept.
            if (ways > std::numeric_limits<uint32_t>::max() || ++entries > budgetEntries)
                return false;
            sums.push_back(Sum{static_cast<uint32_t>(next), static_cast<uint32_t>(ways)});
            KeepAlive::work();
        }
        sums.shrink_to_fit();
        // The reference below points into lower_, which may reallocate here, so it must not be
        // read after this.
        lower_.push_back(std::move(sums));
    }
    const std::vector<Sum> &list = lower_.back();
    const auto sizeBits = static_cast<int>(std::bit_width(list.size()));
    // With top 1000 and 100 sums, the widths 10 and 7 give a shift of 4: runs of 16 sums, and
    // (1000 >> 4) + 2 = 64 directory entries.
    shift_ = std::max(0, static_cast<int>(std::bit_width(top)) - sizeBits + 1);
    directory_.assign(static_cast<size_t>(top >> shift_) + 2, 0);
    size_t index = 0;
    // Each entry is the index of the first sum in run b or later, so an empty run begins and ends
    // at the same index. The last entry is the list's size, which closes the final run.
    for (size_t b = 0; b < directory_.size(); ++b) {
        while (index < list.size() && (list[index].sum >> shift_) < b)
            ++index;
        directory_[b] = static_cast<uint32_t>(index);
    }
    return true;
}

uint32_t MeetInTheMiddle::lowerWays(size_t level, int64_t sum) const
{
    const std::vector<Sum> &list = lower_[level];
    auto from = list.begin();
    auto to = list.end();
    // The directory describes the top list alone; lower levels are searched whole.
    if (level + 1 == lower_.size()) {
        const auto b = static_cast<size_t>(sum) >> shift_;
        from = list.begin() + directory_[b];
        to = list.begin() + directory_[b + 1];
    }
    const auto found = std::lower_bound(from, to, static_cast<uint32_t>(sum),
                                        [](const Sum &s, uint32_t wanted) { return s.sum < wanted; });
    return found != to && found->sum == sum ? found->ways : 0;
}

template <typename Found>
bool MeetInTheMiddle::walkUpper(int slot, int64_t remainder, Found &&found) const
{
    const auto m = lower_.size();
    const auto walk = [&](auto &self, size_t level, int64_t rest) -> bool {
        // Every slot above m has its count now, and rest is what the lower slots must make
        // exactly.
        if (level == m) {
            KeepAlive::work(8);
            return found(lowerWays(m - 1, rest));
        }
        for (int64_t left = rest; left >= 0; left -= values_[level - 1])
            if (!self(self, level - 1, left))
                return false;
        return true;
    };
    return walk(walk, static_cast<size_t>(slot), remainder);
}

WideCount MeetInTheMiddle::ways(int slot, int64_t remainder) const
{
    if (static_cast<size_t>(slot) <= lower_.size())
        return WideCount(lowerWays(static_cast<size_t>(slot) - 1, remainder));
    // The sum in two words: the low one, and how often it wrapped around.
    std::vector<uint64_t> sum(2, 0);
    walkUpper(slot, remainder, [&sum](uint32_t ways) {
        sum[0] += ways;
        // An unsigned sum smaller than what was just added has wrapped: 2^64 - 1 plus 2 leaves 1,
        // and 1 < 2 carries one.
        sum[1] += sum[0] < ways ? 1 : 0;
        return true;
    });
    return countFromLimbs(sum);
}

bool MeetInTheMiddle::anyWay(int slot, int64_t remainder) const
{
    if (static_cast<size_t>(slot) <= lower_.size())
        return lowerWays(static_cast<size_t>(slot) - 1, remainder) != 0;
    // The callback goes on only while lookups find nothing, so a walk cut short means that a way
    // exists.
    return !walkUpper(slot, remainder, [](uint32_t ways) { return ways == 0; });
}

size_t MeetInTheMiddle::bytes() const
{
    size_t total = directory_.size() * sizeof(uint32_t);
    for (const auto &list : lower_)
        total += list.size() * sizeof(Sum);
    return total;
}

} // namespace kgh
