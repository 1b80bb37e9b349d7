// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "way_tables.h"

#include "congruence.h"
#include "interpolation.h"
#include "keep_alive.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace kgh {
namespace {

// False when the sum wraps around.
bool addTo(UInt128 &sum, UInt128 part)
{
    sum += part;
    return sum >= part;
}

bool addTo(WideCount &sum, const WideCount &part)
{
    sum += part;
    return true;
}

uint64_t magnitude(int32_t value)
{
    return value < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

} // namespace

std::unique_ptr<WayTables> WayTables::build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                            size_t budgetBytes, bool interpolation)
{
    std::unique_ptr<WayTables> tables(new WayTables(values, amount));
    WayTables &t = *tables;

    int positive = 0;
    while (positive < kSlotCount && values[static_cast<size_t>(positive)] > 0)
        ++positive;
    if (positive == 0)
        return tables;

    t.limit_ = std::max<int64_t>(amount, 0);
    // Interpolating a level needs its ways at slot points spaced by the lcm of its values.
    int64_t interpolationLimit = 0;
    int64_t lcm = values[0];
    for (int slot = 2; slot <= positive && interpolation; ++slot) {
        lcm = std::lcm(lcm, int64_t{values[static_cast<size_t>(slot - 1)]});
        if (lcm > std::numeric_limits<int32_t>::max() / slot) {
            interpolationLimit = 0;
            break;
        }
        t.period_[static_cast<size_t>(slot)] = lcm;
        interpolationLimit = std::max<int64_t>(interpolationLimit, slot * lcm);
    }
    if (interpolationLimit > 0) {
        t.limit_ = std::min(t.limit_, interpolationLimit);
        // Past its own interpolation points a level needs no table: levels above are built
        // from the whole of it, then it is cut short.
        t.reach_.fill(t.limit_);
        for (size_t s = 3; s <= static_cast<size_t>(positive); ++s)
            t.reach_[s] = std::min(t.limit_, static_cast<int64_t>(s) * t.period_[s]);
    } else {
        t.period_ = {};
        t.reach_.fill(t.limit_);
    }
    uint64_t gcdAbove = 0;
    for (int slot = kSlotCount; slot >= 1; --slot) {
        const auto s = static_cast<size_t>(slot);
        t.grid_[s] = gcdAbove;
        if (gcdAbove == 0) {
            t.anchor_[s] = amount;
            t.size_[s] = amount >= 0 ? 1 : 0;
        } else {
            const auto g = static_cast<int64_t>(gcdAbove);
            t.anchor_[s] = ((static_cast<int64_t>(amount) % g) + g) % g;
            t.size_[s] = t.anchor_[s] <= t.limit_ ? static_cast<size_t>((t.limit_ - t.anchor_[s]) / g) + 1 : 0;
        }
        gcdAbove = std::gcd(gcdAbove, magnitude(values[s - 1]));
    }
    t.smallest_[1] = values[0];
    for (size_t s = 2; s <= kSlotCount; ++s)
        t.smallest_[s] = s == 2 ? values[1] : std::min(t.smallest_[s - 1], values[s - 1]);

    // Slots 1 and 2 are counted by formula; above them, the lowest levels that fit. Building a
    // level also holds, for a moment, the whole table of the level below it.
    int levels = std::min(positive, 2);
    if (levels == 2) {
        t.common2_ = std::gcd(values[0], values[1]);
        t.period2_ = values[0] / t.common2_;
        t.inverse2_ = inverseModulo((values[1] / t.common2_) % t.period2_, t.period2_);
    }
    // What the tables of slots 3..top hold at the most while being built, in entries; in 64
    // bits, since with a 32-bit size_t the sum over the levels may not fit.
    const auto peakEntries = [&t](int top) {
        uint64_t kept = 0;
        uint64_t largest = 0;
        for (size_t s = 3; s <= static_cast<size_t>(top); ++s) {
            kept += t.keptSize(s);
            largest = std::max<uint64_t>(largest, t.size_[s - 1]);
        }
        return kept + 2 * largest;
    };
    while (levels < positive && peakEntries(levels + 1) * sizeof(UInt128) <= budgetBytes)
        ++levels;

    if (!t.fill<UInt128>(levels)) {
        for (auto &table : t.narrow_)
            std::vector<UInt128>().swap(table);
        while (levels > 2 && peakEntries(levels) * sizeof(WideCount) > budgetBytes)
            --levels;
        t.wideEntries_ = true;
        t.fill<WideCount>(levels);
    }
    t.levels_ = levels;
    return tables;
}

template <typename Entry>
bool WayTables::fill(int levels)
{
    auto &kept = [this]() -> auto &
    {
        if constexpr (std::is_same_v<Entry, WideCount>)
            return wide_;
        else
            return narrow_;
    }
    ();
    if (levels < 3)
        return true;

    std::vector<Entry> below; // the whole table of the level below
    for (size_t slot = 3; slot <= static_cast<size_t>(levels); ++slot) {
        // Slot's table holds every remainder of the level below it (the grid of slot - 1), so
        // that runs of children, whose remainders step by the value, can be summed up from it.
        std::vector<Entry> table(size_[slot - 1]);
        if (slot == 3) {
            for (size_t k = 0; k < table.size(); ++k)
                table[k] = Entry(waysAtSlot2(anchor_[2] + static_cast<int64_t>(k * grid_[2])));
        } else {
            // Ways below this level, taken from the level below's table where this level's
            // remainders fall.
            const auto stride = static_cast<size_t>(grid_[slot - 1] / grid_[slot - 2]);
            const auto first = static_cast<size_t>(anchor_[slot - 1] - anchor_[slot - 2]) / grid_[slot - 2];
            for (size_t k = 0; k < table.size(); ++k)
                table[k] = below[first + k * stride];
            kept[slot - 1].assign(below.begin(), below.begin() + static_cast<long>(keptSize(slot - 1)));
        }
        // ways(slot, r) = ways(slot - 1, r) + ways(slot, r - value)
        const auto step = static_cast<size_t>(static_cast<uint64_t>(values_[slot - 1]) / grid_[slot - 1]);
        for (size_t k = step; k < table.size(); ++k)
            if (!addTo(table[k], table[k - step]))
                return false;
        KeepAlive::work(2 * table.size() * (sizeof(Entry) / sizeof(uint64_t)));
        below = std::move(table);
    }
    kept[static_cast<size_t>(levels)].assign(below.begin(),
                                             below.begin() + static_cast<long>(keptSize(static_cast<size_t>(levels))));
    return true;
}

size_t WayTables::keptSize(size_t slot) const
{
    const size_t below = slot - 1;
    if (anchor_[below] > reach_[slot])
        return 0;
    return std::min(size_[below], static_cast<size_t>((reach_[slot] - anchor_[below]) / grid_[below]) + 1);
}

uint64_t WayTables::waysAtSlot2(int64_t remainder) const
{
    // The counts c2 in 0..r / v2 for which r - c2 * v2 is a multiple of v1 form one residue
    // class modulo period2_.
    if (remainder % common2_ != 0)
        return 0;
    const auto first = static_cast<int64_t>(UInt128((remainder / common2_) % period2_) *
                                            static_cast<uint64_t>(inverse2_) % static_cast<uint64_t>(period2_));
    const int64_t last = remainder / values_[1];
    return first <= last ? static_cast<uint64_t>((last - first) / period2_ + 1) : 0;
}

bool WayTables::ways(int slot, int32_t remainder, WideCount &out) const
{
    if (slot > levels_)
        return false;
    const auto s = static_cast<size_t>(slot);
    if (slot == 1 || remainder < 0) {
        // Below zero only a remainder above minus every value passes each level unchanged.
        const bool passes = slot == 1 || remainder > -static_cast<int64_t>(smallest_[s]);
        out = passes && remainder % values_[0] == 0 ? WideCount(1) : WideCount();
        return true;
    }
    if (slot == 2) {
        out = WideCount(waysAtSlot2(remainder));
        return true;
    }
    if (remainder <= reach_[s])
        return tableEntry(s, remainder, out);
    const int64_t period = period_[s];
    if (period == 0)
        return false;
    const int64_t base = remainder % period;
    std::vector<WideCount> atSteps(s);
    for (size_t k = 0; k < s; ++k)
        if (!tableEntry(s, base + static_cast<int64_t>(k) * period, atSteps[k]))
            return false;
    out = interpolate(atSteps, static_cast<uint64_t>((remainder - base) / period));
    return true;
}

bool WayTables::tableEntry(size_t slot, int64_t remainder, WideCount &out) const
{
    // Tables hold the remainders of the grid one level down.
    const size_t below = slot - 1;
    if (remainder > reach_[slot] || remainder < anchor_[below])
        return false;
    const auto offset = static_cast<uint64_t>(remainder - anchor_[below]);
    if (offset % grid_[below] != 0)
        return false;
    const auto index = static_cast<size_t>(offset / grid_[below]);
    if (index >= (wideEntries_ ? wide_[slot].size() : narrow_[slot].size()))
        return false;
    out = wideEntries_ ? wide_[slot][index] : WideCount(narrow_[slot][index]);
    return true;
}

} // namespace kgh
