#include "way_tables.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kgh {
namespace {

bool addTo(unsigned __int128 &sum, unsigned __int128 part)
{
    return !__builtin_add_overflow(sum, part, &sum);
}

bool addTo(WideCount &sum, const WideCount &part)
{
    sum += part;
    return true;
}

// The inverse of a modulo m, for a and m coprime.
int64_t inverseModulo(int64_t a, int64_t m)
{
    int64_t oldR = a % m, r = m, oldS = 1, s = 0;
    while (r != 0) {
        const int64_t q = oldR / r;
        oldR = std::exchange(r, oldR - q * r);
        oldS = std::exchange(s, oldS - q * s);
    }
    return ((oldS % m) + m) % m;
}

uint64_t magnitude(int32_t value)
{
    return value < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value))
                     : static_cast<uint64_t>(value);
}

} // namespace

std::unique_ptr<WayTables> WayTables::build(const std::array<int32_t, kSlotCount> &values, int32_t amount,
                                            size_t budgetBytes)
{
    std::unique_ptr<WayTables> tables(new WayTables(values, amount));
    WayTables &t = *tables;

    int positive = 0;
    while (positive < kSlotCount && values[static_cast<size_t>(positive)] > 0)
        ++positive;
    if (positive == 0)
        return tables;

    t.limit_ = std::max<int64_t>(amount, 0);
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
    // level also holds, for a moment, the level below and a window of it.
    int levels = std::min(positive, 2);
    if (levels == 2) {
        t.common2_ = std::gcd(values[0], values[1]);
        t.period2_ = values[0] / t.common2_;
        t.inverse2_ = inverseModulo((values[1] / t.common2_) % t.period2_, t.period2_);
    }
    size_t entries = 0;
    while (levels < positive &&
           (entries + 2 * t.size_[static_cast<size_t>(levels)]) * sizeof(unsigned __int128) <= budgetBytes) {
        entries += t.size_[static_cast<size_t>(levels)];
        ++levels;
    }

    if (!t.fill<unsigned __int128>(levels)) {
        for (auto &table : t.narrow_)
            std::vector<unsigned __int128>().swap(table);
        while (levels > 2 && (entries + t.size_[static_cast<size_t>(levels) - 1]) * sizeof(WideCount) > budgetBytes)
            entries -= t.size_[static_cast<size_t>(--levels)];
        t.wideEntries_ = true;
        t.fill<WideCount>(levels);
    }
    t.levels_ = levels;
    return tables;
}

template <typename Entry>
bool WayTables::fill(int levels)
{
    auto &kept = [this]() -> auto & {
        if constexpr (std::is_same_v<Entry, WideCount>)
            return wide_;
        else
            return narrow_;
    }();
    if (levels < 3)
        return true;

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
            const std::vector<Entry> &below = kept[slot - 1];
            const auto stride = static_cast<size_t>(grid_[slot - 1] / grid_[slot - 2]);
            const auto first = static_cast<size_t>(anchor_[slot - 1] - anchor_[slot - 2]) / grid_[slot - 2];
            for (size_t k = 0; k < table.size(); ++k)
                table[k] = below[first + k * stride];
        }
        // ways(slot, r) = ways(slot - 1, r) + ways(slot, r - value)
        const auto step = static_cast<size_t>(static_cast<uint64_t>(values_[slot - 1]) / grid_[slot - 1]);
        for (size_t k = step; k < table.size(); ++k)
            if (!addTo(table[k], table[k - step]))
                return false;
        kept[slot] = std::move(table);
    }
    return true;
}

uint64_t WayTables::waysAtSlot2(int64_t remainder) const
{
    // The counts c2 in 0..r / v2 for which r - c2 * v2 is a multiple of v1 form one residue
    // class modulo period2_.
    if (remainder % common2_ != 0)
        return 0;
    const auto first = static_cast<int64_t>(static_cast<unsigned __int128>((remainder / common2_) % period2_) *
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
    // Tables hold the remainders of the grid one level down.
    const size_t below = s - 1;
    if (remainder > limit_ || remainder < anchor_[below])
        return false;
    const auto offset = static_cast<uint64_t>(remainder - anchor_[below]);
    if (offset % grid_[below] != 0)
        return false;
    const auto index = static_cast<size_t>(offset / grid_[below]);
    if (index >= size_[below])
        return false;
    out = wideEntries_ ? wide_[s][index] : WideCount(narrow_[s][index]);
    return true;
}

} // namespace kgh
