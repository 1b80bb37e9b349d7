#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wide_count.h"
#include "window_ops.h"

namespace kgh {

// The ways above a cap, with the remainders counted toward 0 from above (the amount's sign
// taken off). A level whose value has the other sign than the amount passes a remainder
// smaller than the value's size unchanged and ends every other one: a cap. Below the
// highest cap only remainders under its size s go on, so the ways found on entering its
// level form a table P(j), j < s, and from there up, where every value walks the remainder
// toward 0, the ways of a remainder r are sum over j of P(j) times the ways of paying r - j
// with the values above the cap: a convolution of P with a block of series coefficients.
class CappedLevels {
public:
    // sizes: the values' sizes by slot ([0] is slot 1's, which only asks for divisibility);
    // caps: whether a slot's value is a cap. capSlot is the highest cap whose size counts,
    // amount the largest remainder asked for, limbs the width that holds every count.
    CappedLevels(const std::array<int64_t, kSlotCount> &sizes, const std::array<bool, kSlotCount> &caps,
                 int capSlot, int64_t amount, size_t limbs);

    // The ways found on entering slot's level (slot >= capSlot) with 0 <= remainder <= amount;
    // false where the coefficients would not fit into their memory budget.
    bool ways(int slot, int64_t remainder, WideCount &out);

    // The largest cap size whose table is kept, and what the blocks above may take.
    static constexpr int64_t kMaxTableSize = int64_t{1} << 21;
    static constexpr size_t kBlockBudgetBytes = size_t{48} << 20;

    static size_t tableBytes(int64_t capSize, size_t limbs) { return static_cast<size_t>(capSize) * limbs * 8; }

private:
    // Coefficients of 1 / prod(1 - x^v) over the values of capSlot_ + 1..level, for indexes
    // bottom..bottom + count - 1, limbs_ limbs each.
    struct Block {
        int level;
        int64_t bottom;
        int64_t count;
        std::vector<uint64_t> coefficients;
        uint64_t lastUse;
    };

    void fillTable();
    const Block *blockFor(int slot, int64_t low, int64_t high);
    std::vector<int64_t> valuesUpTo(int slot) const;

    std::array<int64_t, kSlotCount> sizes_;
    std::array<bool, kSlotCount> caps_;
    int capSlot_;
    int64_t capSize_;
    int64_t amount_;
    size_t limbs_;
    // The ways found on entering the cap's level for remainders 0..capSize_ - 1.
    std::vector<uint64_t> table_;
    std::vector<Block> blocks_;
    uint64_t uses_ = 0;
};

} // namespace kgh
