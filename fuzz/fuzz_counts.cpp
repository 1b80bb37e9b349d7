// The counts of ways the fast run adds without visiting, for random values (positive, slot 1
// negative, or all negative) and amounts up to 100000, against the textbook table of ways.
//
// Input: a byte of flags, twelve values of two bytes, the amount in three bytes, the slot,
// then one byte for each further remainder to ask (counted down from the amount).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "subtree_counts.h"

namespace {

constexpr int64_t kMaxAmount = 100000;

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint64_t take(int bytes)
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
        return value;
    }
    bool done() const { return at_ >= size_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader input(data, size);
    const auto flags = static_cast<unsigned>(input.take(1));
    const bool seriesOnly = (flags & 1) != 0;
    const bool allNegative = (flags & 2) != 0;
    const bool firstNegative = (flags & 4) != 0;
    static constexpr uint64_t kLargest[] = {12, 300, 5000, 65535};
    const uint64_t largest = kLargest[(flags >> 3) & 3];

    std::array<int64_t, 12> sizes{};
    for (int64_t &v : sizes)
        v = 1 + static_cast<int64_t>(input.take(2) % largest);
    const auto amount = static_cast<int64_t>(input.take(3) % (kMaxAmount + 1));
    const int slot = 1 + static_cast<int>(input.take(1) % 12);

    const int64_t sign = allNegative ? -1 : 1;
    std::array<int32_t, 12> values{};
    for (size_t i = 0; i < 12; ++i)
        values[i] = static_cast<int32_t>(sizes[i] * (i == 0 ? (firstNegative ? -1 : 1) : sign));
    const auto counts = kgh::SubtreeCounts::build(values, static_cast<int32_t>(sign * amount), seriesOnly);
    if (counts->levels() != 12)
        std::abort();

    std::vector<kgh::WideCount> textbook(static_cast<size_t>(amount) + 1);
    textbook[0] = kgh::WideCount(1);
    for (size_t i = 0; i < static_cast<size_t>(slot); ++i)
        for (auto r = static_cast<size_t>(sizes[i]); r <= static_cast<size_t>(amount); ++r)
            textbook[r] += textbook[r - static_cast<size_t>(sizes[i])];

    int64_t remainder = amount;
    do {
        kgh::WideCount found;
        if (!counts->ways(slot, static_cast<int32_t>(sign * remainder), found) ||
            found != textbook[static_cast<size_t>(remainder)]) {
            std::fprintf(stderr, "slot %d, remainder %lld: %s, textbook %s\n", slot,
                         static_cast<long long>(sign * remainder), found.toDecimal().c_str(),
                         textbook[static_cast<size_t>(remainder)].toDecimal().c_str());
            std::abort();
        }
        remainder -= static_cast<int64_t>(input.take(1)) * 97;
    } while (!input.done() && remainder >= 0);
    return 0;
}
