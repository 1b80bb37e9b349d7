// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "barred_levels.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <utility>

#include "coefficient_block.h"
#include "int128.h"
#include "keep_alive.h"
#include "meet_in_the_middle.h"

namespace kgh {
namespace {

constexpr size_t kMaxLimbs = 6;

template <size_t L>
void add(uint64_t *to, const uint64_t *from)
{
    unsigned char carry = 0;
    for (size_t k = 0; k < L; ++k)
        carry = addWithCarry(carry, to[k], from[k], to[k]);
}

template <size_t L>
void subtract(uint64_t *from, const uint64_t *what)
{
    unsigned char borrow = 0;
    for (size_t k = 0; k < L; ++k)
        borrow = subWithBorrow(borrow, from[k], what[k], from[k]);
}

// The sum of a[j] * b[bOffset - j] over j = 0..count - 1 into sum, each of L limbs, wrapping
// around at 2^(64 * L) (which keeps coefficients below zero exact as well).
template <size_t L>
void convolve(const uint64_t *a, const uint64_t *b, int64_t count, int64_t bOffset, uint64_t *sum)
{
    uint64_t acc[L] = {};
    for (int64_t j = 0; j < count; ++j) {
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

// Runs one of the functions above with its limb count fixed at compile time.
template <template <size_t> class Op, size_t... Ls, class... Args>
void withLimbs(size_t limbs, std::index_sequence<Ls...>, Args &&...args)
{
    ((limbs == Ls + 1 ? Op<Ls + 1>::run(args...) : void()), ...);
}

template <size_t L>
struct Add {
    static void run(uint64_t *to, const uint64_t *from) { add<L>(to, from); }
};
template <size_t L>
struct Convolve {
    static void run(const uint64_t *a, const uint64_t *b, int64_t count, int64_t bOffset, uint64_t *sum)
    {
        // Sums of runs wrap around together: add this one's into the total.
        uint64_t part[L] = {};
        convolve<L>(a, b, count, bOffset, part);
        add<L>(sum, part);
    }
};

// data[i] += data[i - step] for i = begin .. end - 1 in order (a division by 1 - x^step), and
// data[i] -= data[i - step] from the top down (a multiplication), the limb count fixed once for
// the whole loop.
template <size_t L>
struct Subtract {
    static void run(uint64_t *from, const uint64_t *what) { subtract<L>(from, what); }
};
template <size_t L>
struct AddShifted {
    static void run(uint64_t *data, size_t begin, size_t end, size_t step)
    {
        for (size_t i = begin; i < end; ++i)
            add<L>(data + i * L, data + (i - step) * L);
    }
};
template <size_t L>
struct SubtractShifted {
    static void run(uint64_t *data, size_t begin, size_t end, size_t step)
    {
        for (size_t i = end; i-- > begin;)
            subtract<L>(data + i * L, data + (i - step) * L);
    }
};

template <template <size_t> class Op, class... Args>
void forLimbs(size_t limbs, Args &&...args)
{
    withLimbs<Op>(limbs, std::make_index_sequence<kMaxLimbs>(), std::forward<Args>(args)...);
}

// Whether P times prod(1 - x^v) over the values is far from sparse: non-zero at more than a
// quarter of probes spread over the middle of P's degree (each a signed sum over the subsets
// of the values), so that the product need not be made only to be undone again.
template <class ForLimbs>
bool denseTimesBinomials(const std::vector<uint64_t> &p, const std::vector<int64_t> &values, size_t limbs, int64_t from,
                         ForLimbs forLimbs)
{
    const auto size = static_cast<int64_t>(p.size() / limbs);
    constexpr int kProbes = 32;
    if (values.size() > 12 || size - from < 4 * kProbes)
        return false;
    int nonZero = 0;
    std::vector<uint64_t> sum(limbs);
    for (int k = 0; k < kProbes; ++k) {
        const int64_t at = from + (size - from) * k / kProbes;
        std::fill(sum.begin(), sum.end(), 0);
        const auto addSubsets = [&](auto &self, size_t next, int64_t index, bool odd) -> void {
            if (index < 0)
                return;
            if (next == values.size()) {
                forLimbs(odd, sum.data(), &p[static_cast<size_t>(index) * limbs]);
                return;
            }
            self(self, next + 1, index, odd);
            self(self, next + 1, index - values[next], !odd);
        };
        addSubsets(addSubsets, 0, at, false);
        nonZero += std::any_of(sum.begin(), sum.end(), [](uint64_t limb) { return limb != 0; }) ? 1 : 0;
    }
    return nonZero > kProbes / 4;
}

// Multiplies the series held in data (coefficients from index 0 of the vector on) by
// (1 - x^v) for each value, in place; coefficients before the vector's start count as 0.
void timesBinomials(std::vector<uint64_t> &data, const std::vector<int64_t> &values, size_t limbs)
{
    const size_t count = data.size() / limbs;
    for (const int64_t v : values) {
        const auto step = static_cast<size_t>(v);
        if (step < count)
            forLimbs<SubtractShifted>(limbs, data.data(), step, count, step);
        KeepAlive::work(count * limbs);
    }
}

// Undoes timesBinomials: a division by (1 - x^v) adds to each coefficient the one v below it.
void dividedByBinomials(std::vector<uint64_t> &data, const std::vector<int64_t> &values, size_t limbs)
{
    const size_t count = data.size() / limbs;
    for (const int64_t v : values) {
        const auto step = static_cast<size_t>(v);
        if (step < count)
            forLimbs<AddShifted>(limbs, data.data(), step, count, step);
        KeepAlive::work(count * limbs);
    }
}

} // namespace

std::vector<int64_t> BarredLevels::valuesBelow() const
{
    // Values of barSize_ or more take no part in paying less than barSize_.
    std::vector<int64_t> values;
    for (size_t i = 0; i + 1 < static_cast<size_t>(shape_.barSlot); ++i)
        if (!shape_.bars[i] && shape_.sizes[i] < barSize_)
            values.push_back(shape_.sizes[i]);
    return values;
}

std::vector<int64_t> BarredLevels::valuesUpTo(int slot) const
{
    std::vector<int64_t> values = below_;
    for (auto i = static_cast<size_t>(shape_.barSlot); i < static_cast<size_t>(slot); ++i)
        if (!shape_.bars[i] && shape_.sizes[i] <= shape_.amount)
            values.push_back(shape_.sizes[i]);
    return values;
}

std::unique_ptr<BarredLevels> BarredLevels::fromTable(const Shape &shape)
{
    std::unique_ptr<BarredLevels> levels(new BarredLevels(shape));
    BarredLevels &c = *levels;
    const size_t limbs = shape.limbs;
    c.barSize_ = shape.sizes[static_cast<size_t>(shape.barSlot - 1)];
    const auto size = static_cast<size_t>(c.barSize_);
    // The levels below the bar, one after the other over the remainders under its size: slot
    // 1 takes the multiples of its value, a value of the amount's sign adds the ways of r - v
    // to those of r (counting r upward), a bar ends every remainder from its size up.
    std::vector<uint64_t> table(size * limbs, 0);
    for (size_t r = 0; r < size; r += static_cast<size_t>(shape.sizes[0]))
        table[r * limbs] = 1;
    for (size_t i = 1; i + 1 < static_cast<size_t>(shape.barSlot); ++i) {
        const auto value = static_cast<size_t>(std::min(shape.sizes[i], c.barSize_));
        if (shape.bars[i]) {
            std::fill(table.begin() + static_cast<ptrdiff_t>(value * limbs), table.end(), 0);
            continue;
        }
        if (value < size)
            forLimbs<AddShifted>(limbs, table.data(), value, size, value);
        KeepAlive::work(size * limbs);
    }
    if (table.size() * sizeof(uint64_t) <= kEnteringBudgetBytes)
        c.entering_ = table;
    // Times B, in place: where no bar below ends remainders, what is left are a few
    // coefficients at the start and just above the bar's size. Where more is left, B goes
    // again and Q is the table itself (B = 1).
    c.below_ = c.valuesBelow();
    const int64_t degree = std::accumulate(c.below_.begin(), c.below_.end(), int64_t{0});
    // A gap shorter than this is kept inside a run: each run costs a block of its own.
    const int64_t joined = 4096 + degree;
    const auto addOrSubtract = [limbs](bool subtracted, uint64_t *to, const uint64_t *what) {
        if (subtracted)
            forLimbs<Subtract>(limbs, to, what);
        else
            forLimbs<Add>(limbs, to, what);
    };
    if (denseTimesBinomials(table, c.below_, limbs, joined, addOrSubtract)) {
        c.below_.clear();
        c.runs_ = {Run{0, std::move(table)}};
        return levels;
    }
    table.resize((size + static_cast<size_t>(degree)) * limbs, 0);
    timesBinomials(table, c.below_, limbs);
    constexpr size_t kMaxRuns = 4;
    std::vector<Run> runs;
    int64_t kept = 0;
    bool sparse = true;
    for (size_t i = 0, n = table.size() / limbs; i < n && sparse; ++i) {
        if (std::all_of(&table[i * limbs], &table[(i + 1) * limbs], [](uint64_t limb) { return limb == 0; }))
            continue;
        const auto index = static_cast<int64_t>(i);
        const int64_t end = runs.empty() ? 0 : runs.back().offset + runs.back().length(limbs);
        if (runs.empty() || index - end > joined) {
            runs.push_back(Run{index, {}});
            kept += 1;
        } else {
            kept += index - end + 1;
        }
        sparse = runs.size() <= kMaxRuns && kept <= c.barSize_ / 4;
        Run &run = runs.back();
        run.coefficients.resize(static_cast<size_t>(index - run.offset + 1) * limbs, 0);
        std::copy_n(&table[i * limbs], limbs, &run.coefficients[static_cast<size_t>(index - run.offset) * limbs]);
    }
    if (sparse) {
        c.runs_ = std::move(runs);
        return levels;
    }
    runs.clear();
    dividedByBinomials(table, c.below_, limbs);
    table.resize(size * limbs);
    c.below_.clear();
    c.runs_ = {Run{0, std::move(table)}};
    return levels;
}

std::unique_ptr<BarredLevels> BarredLevels::fromSeries(const Shape &shape)
{
    std::unique_ptr<BarredLevels> levels(new BarredLevels(shape));
    BarredLevels &c = *levels;
    const size_t limbs = shape.limbs;
    c.barSize_ = shape.sizes[static_cast<size_t>(shape.barSlot - 1)];
    c.below_ = c.valuesBelow();
    const int64_t degree = std::accumulate(c.below_.begin(), c.below_.end(), int64_t{0});
    // B * (1/B cut off at s) is 1 below s, and from s on B times the coefficients of 1/B
    // under s (which the cut leaves) with zeros above them: that needs those of indexes
    // s - deg B .. s - 1.
    const int64_t bottom = std::max<int64_t>(0, c.barSize_ - degree);
    if (CoefficientBlock::footprintBytes(c.below_, c.barSize_ - 1, static_cast<size_t>(c.barSize_ - bottom)) >
        kBlockBudgetBytes)
        return nullptr;
    std::vector<uint64_t> tail = c.coefficients(c.below_, bottom, c.barSize_ - 1);
    tail.resize(static_cast<size_t>(c.barSize_ - bottom + degree) * limbs, 0);
    timesBinomials(tail, c.below_, limbs);
    // Those at s and above (the cut takes from 1/B what lies beyond it).
    const auto upperStart = tail.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(c.barSize_ - bottom) * limbs);
    std::vector<uint64_t> upper(upperStart, tail.end());
    std::vector<uint64_t> one(limbs, 0);
    one[0] = 1;
    c.runs_.push_back(Run{0, std::move(one)});
    if (degree > 0)
        c.runs_.push_back(Run{c.barSize_, std::move(upper)});
    return levels;
}

bool BarredLevels::ways(int slot, int64_t remainder, WideCount &out, size_t onceBudgetBytes)
{
    const size_t limbs = shape_.limbs;
    std::vector<uint64_t> sum(limbs, 0);
    // The bar passes no remainder of its size or more.
    if (slot > shape_.barSlot || remainder < barSize_) {
        const bool none = valuesUpTo(slot).empty();
        // Asked once (the whole count): where the values above the bar make few sums up to the
        // remainder, walking them costs less than a block.
        if (onceBudgetBytes > 0 && !none && waysByTuples(slot, remainder, tuplesWorthWalking(slot, remainder), out))
            return true;
        for (size_t k = 0; k < runs_.size(); ++k) {
            const Run &run = runs_[k];
            const int64_t high = remainder - run.offset; // the coefficient that meets the run's first
            if (high < 0)
                continue;
            const int64_t count = std::min(run.length(limbs), high + 1);
            if (none) {
                // 1 / B is 1: the run's coefficient of the remainder itself.
                if (high < run.length(limbs))
                    forLimbs<Add>(limbs, sum.data(), &run.coefficients[static_cast<size_t>(high) * limbs]);
                continue;
            }
            const Block *block = blockFor(slot, k, high - count + 1, high);
            std::vector<uint64_t> once;
            const uint64_t *series = block != nullptr ? block->coefficients.data() : nullptr;
            const int64_t bottom = block != nullptr ? block->bottom : high - count + 1;
            if (block == nullptr) {
                // Of this level's own values, just as wide as the run, not kept.
                const std::vector<int64_t> values = valuesUpTo(slot);
                if (CoefficientBlock::footprintBytes(values, high, static_cast<uint64_t>(count)) +
                        static_cast<uint64_t>(count) * limbs * sizeof(uint64_t) >
                    onceBudgetBytes)
                    return false;
                try {
                    once = coefficients(values, bottom, high);
                } catch (const std::bad_alloc &) {
                    return false;
                }
                series = once.data();
            }
            forLimbs<Convolve>(limbs, run.coefficients.data(), series, count, high - bottom, sum.data());
            KeepAlive::work(static_cast<uint64_t>(count) * limbs * limbs);
        }
    }
    out = countFromLimbs(sum);
    return true;
}

uint64_t BarredLevels::tuplesWorthWalking(int slot, int64_t remainder) const
{
    // About what a block for these values costs: its passes over its width and the values' sum
    // in each halving; a tuple costs about as much as an element of one pass.
    const std::vector<int64_t> values = valuesUpTo(slot);
    const auto sum = static_cast<double>(std::accumulate(values.begin(), values.end(), int64_t{0}));
    const double elements = static_cast<double>(barSize_) + 2 * sum;
    const double halvings = static_cast<double>(remainder) > sum ? std::log2(static_cast<double>(remainder) / sum) + 1
                                                                 : 1;
    const double passes = halvings * (static_cast<double>(values.size()) / 2 + 2) + static_cast<double>(values.size());
    return static_cast<uint64_t>(
        std::clamp(elements * passes * static_cast<double>(shape_.limbs), double{1 << 16}, double{uint64_t{1} << 40}));
}

bool BarredLevels::waysByTuples(int slot, int64_t remainder, uint64_t maxTuples, WideCount &out) const
{
    // The ways are the sum over the tuples of counts of the values above the bar of P at what
    // each leaves, where that is under the bar's size. The smallest of those values, u, is taken
    // into P: Q(r) = P(r) + Q(r - u) holds every count of it at once, and beyond the bar's size
    // Q repeats with period u (P is 0 there). So the tuples of the others are walked, one look-up
    // each.
    if (entering_.empty())
        return false;
    std::vector<int64_t> above;
    for (auto i = static_cast<size_t>(shape_.barSlot); i < static_cast<size_t>(slot); ++i)
        if (!shape_.bars[i] && shape_.sizes[i] <= shape_.amount)
            above.push_back(shape_.sizes[i]);
    if (above.empty())
        return false;
    std::sort(above.begin(), above.end(), std::greater<>());
    const int64_t u = above.back();
    above.pop_back();
    if (MeetInTheMiddle::tuplesUpTo(above, remainder, maxTuples) > maxTuples)
        return false;
    const size_t limbs = shape_.limbs;
    std::vector<uint64_t> q = entering_;
    const auto size = static_cast<size_t>(barSize_);
    if (static_cast<size_t>(u) < size)
        forLimbs<AddShifted>(limbs, q.data(), static_cast<size_t>(u), size, static_cast<size_t>(u));
    KeepAlive::work(size * limbs);
    std::vector<uint64_t> sum(limbs, 0);
    uint64_t walked = 0;
    const auto addQ = [&](int64_t r) {
        if (r >= barSize_)
            r -= ((r - barSize_) / u + 1) * u;
        if (r >= 0)
            forLimbs<Add>(limbs, sum.data(), &q[static_cast<size_t>(r) * limbs]);
        if (++walked % 4096 == 0)
            KeepAlive::work(4096 * limbs);
    };
    const auto walk = [&](auto &self, size_t next, int64_t left) -> void {
        if (next == above.size()) {
            addQ(left);
            return;
        }
        for (int64_t r = left; r >= 0; r -= above[next])
            self(self, next + 1, r);
    };
    walk(walk, 0, remainder);
    out = countFromLimbs(sum);
    return true;
}

std::vector<uint64_t> BarredLevels::coefficients(const std::vector<int64_t> &values, int64_t bottom, int64_t top) const
{
    const size_t limbs = shape_.limbs;
    const int64_t count = top - bottom + 1;
    std::vector<uint64_t> data(static_cast<size_t>(count) * limbs, 0);
    const CoefficientBlock series = CoefficientBlock::compute(values, top, static_cast<size_t>(count));
    std::vector<uint64_t> one(series.limbs());
    for (int64_t m = bottom; m <= top; ++m) {
        std::fill(one.begin(), one.end(), 0);
        series.addTo(one, m, false);
        std::copy_n(one.begin(), std::min(limbs, one.size()), &data[static_cast<size_t>(m - bottom) * limbs]);
    }
    return data;
}

const BarredLevels::Block *BarredLevels::sourceFor(int slot, size_t run, int64_t low, int64_t high) const
{
    // The block of this level that holds low..high, else the lowest higher one from which they
    // are derived.
    const std::vector<int64_t> own = valuesUpTo(slot);
    const Block *source = nullptr;
    for (const Block &block : blocks_) {
        if (block.run != run || block.level < slot || (source != nullptr && block.level > source->level))
            continue;
        const std::vector<int64_t> higher = valuesUpTo(block.level);
        const int64_t span = std::accumulate(higher.begin() + static_cast<ptrdiff_t>(own.size()), higher.end(),
                                             int64_t{0});
        const int64_t bottom = block.bottom == 0 ? 0 : block.bottom + span;
        if (bottom <= low && block.bottom + block.count - 1 >= high)
            source = &block;
    }
    return source;
}

bool BarredLevels::answersAtOnce(int slot, int64_t remainder) const
{
    if ((slot <= shape_.barSlot && remainder >= barSize_) || valuesUpTo(slot).empty())
        return true;
    for (size_t k = 0; k < runs_.size(); ++k) {
        const int64_t high = remainder - runs_[k].offset;
        const int64_t count = std::min(runs_[k].length(shape_.limbs), high + 1);
        if (high >= 0 && sourceFor(slot, k, high - count + 1, high) == nullptr)
            return false;
    }
    return true;
}

const BarredLevels::Block *BarredLevels::blockFor(int slot, size_t run, int64_t low, int64_t high)
{
    const Block *source = sourceFor(slot, run, low, high);
    if (source != nullptr && source->level == slot) {
        const_cast<Block *>(source)->lastUse = ++uses_;
        return source;
    }
    // A level's coefficients are those of a higher level times (1 - x^v) for each value in
    // between, from the higher block's bottom plus their sum on: one pass per value, much
    // less than a block of its own. So the first block is made for the highest level, reaching
    // far enough down for every level under it, and the others are taken from it. Once blocks
    // of higher levels are kept elsewhere, a level asked far from them (the search for the
    // child that holds a progress point) gets a block of its own values only: fewer values,
    // less work.
    const std::vector<int64_t> own = valuesUpTo(slot);
    const auto spanTo = [&own, this](int level) {
        const std::vector<int64_t> values = valuesUpTo(level);
        return std::accumulate(values.begin() + static_cast<ptrdiff_t>(own.size()), values.end(), int64_t{0});
    };
    Block derived{};
    if (source == nullptr) {
        const bool higherKept = std::any_of(blocks_.begin(), blocks_.end(), [slot, run](const Block &block) {
            return block.run == run && block.level > slot;
        });
        const int top = higherKept ? slot : shape_.topSlot;
        const std::vector<int64_t> values = valuesUpTo(top);
        const int64_t sum = std::accumulate(values.begin(), values.end(), int64_t{0});
        // Room below for the next remainders asked for, which mostly step down from this one;
        // a block costs about as much as its width plus the values' sum anyway.
        const int64_t bottom = std::max<int64_t>(0, low - spanTo(top) - (high - low) / 4 -
                                                        std::min<int64_t>(sum, high) - 1024);
        // A block of the level's own is asked for by the search for a progress point, which
        // asks the child before this one as well: room above for it.
        const int64_t above = top == slot
                                  ? std::min(shape_.sizes[static_cast<size_t>(slot - 1)] + 1024, shape_.amount - high)
                                  : 0;
        const int64_t blockTop = high + std::max<int64_t>(above, 0);
        const int64_t count = blockTop - bottom + 1;
        if (static_cast<uint64_t>(count) * shape_.limbs * sizeof(uint64_t) > kBlockBudgetBytes ||
            CoefficientBlock::footprintBytes(values, blockTop, static_cast<uint64_t>(count)) > kBlockBudgetBytes)
            return nullptr;
        const Block &made = keep(Block{top, run, bottom, count, coefficients(values, bottom, blockTop), 0});
        if (top == slot)
            return &made;
        derived = made;
    } else {
        derived = *source;
    }
    const std::vector<int64_t> higher = valuesUpTo(derived.level);
    const std::vector<int64_t> between(higher.begin() + static_cast<ptrdiff_t>(own.size()), higher.end());
    timesBinomials(derived.coefficients, between, shape_.limbs);
    const int64_t span = spanTo(derived.level);
    if (derived.bottom != 0 && span > 0) {
        // Coefficients under the higher block's bottom were taken as 0: those before its
        // bottom plus the span are not this level's.
        const auto dropped = std::min(derived.count, span);
        derived.coefficients.erase(derived.coefficients.begin(),
                                   derived.coefficients.begin() +
                                       static_cast<ptrdiff_t>(static_cast<size_t>(dropped) * shape_.limbs));
        derived.bottom += dropped;
        derived.count -= dropped;
    }
    derived.level = slot;
    return &keep(std::move(derived));
}

const BarredLevels::Block &BarredLevels::keep(Block block)
{
    const size_t bytes = block.coefficients.size() * sizeof(uint64_t);
    const auto held = [this] {
        size_t total = 0;
        for (const Block &kept : blocks_)
            total += kept.coefficients.size() * sizeof(uint64_t);
        return total;
    };
    std::erase_if(blocks_, [&block](const Block &kept) { return kept.level == block.level && kept.run == block.run; });
    while (!blocks_.empty() && held() + bytes > kBlockBudgetBytes)
        blocks_.erase(std::min_element(blocks_.begin(), blocks_.end(),
                                       [](const Block &a, const Block &b) { return a.lastUse < b.lastUse; }));
    block.lastUse = ++uses_;
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

} // namespace kgh
