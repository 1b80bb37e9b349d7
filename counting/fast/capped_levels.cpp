#include "capped_levels.h"

#include <algorithm>
#include <utility>

#include "coefficient_block.h"
#include "int128.h"

namespace kgh {
namespace {

constexpr size_t kMaxLimbs = 6;

// to += from, wrapping around at 2^(64 * L).
template <size_t L>
void addTo(uint64_t *to, const uint64_t *from)
{
    unsigned char carry = 0;
    for (size_t k = 0; k < L; ++k)
        carry = addWithCarry(carry, to[k], from[k], to[k]);
}

// sum of a[j] * b[r - j] over j in [first, last], each of L limbs, wrapping around at
// 2^(64 * L); b is indexed from its own bottom.
template <size_t L>
void convolve(const uint64_t *a, const uint64_t *b, int64_t first, int64_t last, int64_t bOffset, uint64_t *sum)
{
    uint64_t acc[L] = {};
    for (int64_t j = first; j <= last; ++j) {
        const uint64_t *x = a + static_cast<size_t>(j) * L;
        const uint64_t *y = b + static_cast<size_t>(bOffset - j) * L;
        for (size_t i = 0; i < L; ++i) {
            if (x[i] == 0)
                continue;
            uint64_t carry = 0;
            for (size_t k = 0; i + k < L; ++k) {
                const UInt128 product = UInt128(x[i]) * y[k] + acc[i + k] + carry;
                acc[i + k] = static_cast<uint64_t>(product);
                carry = static_cast<uint64_t>(product >> 64);
            }
        }
    }
    std::copy(acc, acc + L, sum);
}

template <size_t... Ls>
void dispatchConvolve(size_t limbs, std::index_sequence<Ls...>, const uint64_t *a, const uint64_t *b, int64_t first,
                      int64_t last, int64_t bOffset, uint64_t *sum)
{
    ((limbs == Ls + 1 ? convolve<Ls + 1>(a, b, first, last, bOffset, sum) : void()), ...);
}

template <size_t... Ls>
void dispatchAdd(size_t limbs, std::index_sequence<Ls...>, uint64_t *to, const uint64_t *from)
{
    ((limbs == Ls + 1 ? addTo<Ls + 1>(to, from) : void()), ...);
}

} // namespace

CappedLevels::CappedLevels(const std::array<int64_t, kSlotCount> &sizes, const std::array<bool, kSlotCount> &caps,
                           int capSlot, int64_t amount, size_t limbs)
    : sizes_(sizes), caps_(caps), capSlot_(capSlot), capSize_(sizes[static_cast<size_t>(capSlot - 1)]),
      amount_(amount), limbs_(std::min(limbs, kMaxLimbs))
{
}

void CappedLevels::fillTable()
{
    // The levels below the cap, one after the other over the remainders under its size: slot
    // 1 takes the multiples of its value, a value of the amount's sign adds the ways of r - v
    // to those of r (counting r upward), a cap ends every remainder from its size up.
    std::vector<uint64_t> table(static_cast<size_t>(capSize_) * limbs_, 0);
    for (int64_t r = 0; r < capSize_; r += sizes_[0])
        table[static_cast<size_t>(r) * limbs_] = 1;
    for (size_t i = 1; i + 1 < static_cast<size_t>(capSlot_); ++i) {
        const int64_t size = sizes_[i];
        if (size >= capSize_)
            continue;
        if (caps_[i]) {
            std::fill(table.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(size) * limbs_), table.end(), 0);
            continue;
        }
        for (auto r = static_cast<size_t>(size); r < static_cast<size_t>(capSize_); ++r)
            dispatchAdd(limbs_, std::make_index_sequence<kMaxLimbs>(), &table[r * limbs_],
                        &table[(r - static_cast<size_t>(size)) * limbs_]);
    }
    table_ = std::move(table);
}

std::vector<int64_t> CappedLevels::valuesUpTo(int slot) const
{
    std::vector<int64_t> values;
    for (auto i = static_cast<size_t>(capSlot_); i < static_cast<size_t>(slot); ++i)
        if (!caps_[i] && sizes_[i] <= amount_)
            values.push_back(sizes_[i]);
    return values;
}

bool CappedLevels::ways(int slot, int64_t remainder, WideCount &out)
{
    if (table_.empty())
        fillTable();
    std::vector<uint64_t> sum(limbs_, 0);
    const std::vector<int64_t> values = valuesUpTo(slot);
    if (values.empty()) {
        // Nothing walks above the cap up to this level: the remainder reaches it unchanged.
        if (remainder < capSize_)
            std::copy_n(&table_[static_cast<size_t>(remainder) * limbs_], limbs_, sum.begin());
    } else {
        const int64_t first = std::max<int64_t>(0, remainder - capSize_ + 1);
        const Block *block = blockFor(slot, first, remainder);
        if (block == nullptr)
            return false;
        // P(j) for j from remainder - (the highest index held) to the least of the cap and
        // the remainder, against coefficients of remainder - j.
        const int64_t lowJ = remainder - (block->bottom + block->count - 1);
        dispatchConvolve(limbs_, std::make_index_sequence<kMaxLimbs>(), table_.data(), block->coefficients.data(),
                         std::max<int64_t>(0, lowJ), std::min(capSize_ - 1, remainder), remainder - block->bottom,
                         sum.data());
    }
    out = countFromLimbs(sum);
    return true;
}

const CappedLevels::Block *CappedLevels::blockFor(int slot, int64_t low, int64_t high)
{
    for (Block &block : blocks_) {
        if (block.level == slot && block.bottom <= low && block.bottom + block.count - 1 >= high) {
            block.lastUse = ++uses_;
            return &block;
        }
    }
    // Room below for the next remainders asked for, which step down from this one.
    const int64_t bottom = std::max<int64_t>(0, low - capSize_ / 4 - 1024);
    const int64_t count = high - bottom + 1;
    const size_t bytes = static_cast<size_t>(count) * limbs_ * sizeof(uint64_t);
    if (bytes > kBlockBudgetBytes)
        return nullptr;
    const auto held = [this] {
        size_t total = 0;
        for (const Block &block : blocks_)
            total += block.coefficients.size() * sizeof(uint64_t);
        return total;
    };
    std::erase_if(blocks_, [slot](const Block &block) { return block.level == slot; });
    while (!blocks_.empty() && held() + bytes > kBlockBudgetBytes)
        blocks_.erase(std::min_element(blocks_.begin(), blocks_.end(),
                                       [](const Block &a, const Block &b) { return a.lastUse < b.lastUse; }));
    const std::vector<int64_t> values = valuesUpTo(slot);
    if (CoefficientBlock::footprintBytes(values, high, static_cast<size_t>(count)) > kBlockBudgetBytes)
        return nullptr;
    const CoefficientBlock series = CoefficientBlock::compute(values, high, static_cast<size_t>(count));
    Block block{slot, bottom, count, std::vector<uint64_t>(static_cast<size_t>(count) * limbs_, 0), ++uses_};
    std::vector<uint64_t> one(series.limbs());
    for (int64_t m = bottom; m <= high; ++m) {
        std::fill(one.begin(), one.end(), 0);
        series.addTo(one, m, false);
        std::copy_n(one.begin(), std::min(limbs_, one.size()), &block.coefficients[static_cast<size_t>(m - bottom) * limbs_]);
    }
    blocks_.push_back(std::move(block));
    return &blocks_.back();
}

} // namespace kgh
