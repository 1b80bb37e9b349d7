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

    // The lowest levels that fit; slot 1 needs no table. Building a level also holds, for a
    // moment, the level below and a window of it.
    int levels = 1;
    size_t entries = 0;
    while (levels < positive &&
           (entries + 2 * t.size_[static_cast<size_t>(levels) + 1]) * sizeof(unsigned __int128) <= budgetBytes) {
        ++levels;
        entries += t.size_[static_cast<size_t>(levels)];
    }

    if (!t.fill<unsigned __int128>(levels)) {
        for (auto &table : t.narrow_)
            std::vector<unsigned __int128>().swap(table);
        while (levels > 1 && (entries + t.size_[static_cast<size_t>(levels)]) * sizeof(WideCount) > budgetBytes)
            entries -= t.size_[static_cast<size_t>(levels--)];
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
    if (levels < 2)
        return true;

    // Slot 2 by formula: the counts c2 in 0..r / v2 for which r - c2 * v2 is a multiple of v1.
    const int64_t v1 = values_[0];
    const int64_t v2 = values_[1];
    const int64_t common = std::gcd(v1, v2);
    const int64_t period = v1 / common; // c2 repeats its fit to slot 1 with this period
    const int64_t stepInverse = inverseModulo(v2 / common, period);
    kept[2].resize(size_[2]);
    for (size_t m = 0; m < size_[2]; ++m) {
        const int64_t remainder = anchor_[2] + static_cast<int64_t>(m * grid_[2]);
        if (remainder % common != 0)
            continue;
        const auto first = static_cast<int64_t>(
            static_cast<unsigned __int128>((remainder / common) % period) * static_cast<uint64_t>(stepInverse) %
            static_cast<uint64_t>(period));
        const int64_t last = remainder / v2;
        if (first <= last)
            kept[2][m] = Entry(static_cast<unsigned __int128>((last - first) / period + 1));
    }

    for (size_t slot = 3; slot <= static_cast<size_t>(levels); ++slot) {
        // ways(slot, r) = ways(slot - 1, r) + ways(slot, r - value) along the grid below; the
        // last `step` sums are all that the recurrence looks back on.
        const std::vector<Entry> &below = kept[slot - 1];
        const auto step = static_cast<size_t>(static_cast<uint64_t>(values_[slot - 1]) / grid_[slot - 1]);
        std::vector<Entry> recent(std::min(step, below.size()));
        std::vector<Entry> table(size_[slot]);
        // This level's remainders are every `stride`-th of the level below, from `next` on.
        const size_t stride = grid_[slot] == 0 ? 0 : static_cast<size_t>(grid_[slot] / grid_[slot - 1]);
        size_t next = static_cast<size_t>(anchor_[slot] - anchor_[slot - 1]) / grid_[slot - 1];
        size_t kept_count = 0;
        for (size_t k = 0; k < below.size() && kept_count < table.size(); ++k) {
            Entry sum = below[k];
            if (k >= step && !addTo(sum, recent[k % step]))
                return false;
            recent[k % step] = sum;
            if (k == next) {
                table[kept_count++] = sum;
                next += stride;
            }
        }
        kept[slot] = std::move(table);
    }
    return true;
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
    if (remainder > limit_ || remainder < anchor_[s])
        return false;
    size_t index = 0;
    if (grid_[s] == 0) {
        if (remainder != anchor_[s])
            return false;
    } else {
        const auto offset = static_cast<uint64_t>(remainder - anchor_[s]);
        if (offset % grid_[s] != 0)
            return false;
        index = static_cast<size_t>(offset / grid_[s]);
    }
    if (index >= size_[s])
        return false;
    out = wideEntries_ ? wide_[s][index] : WideCount(narrow_[s][index]);
    return true;
}

} // namespace kgh
