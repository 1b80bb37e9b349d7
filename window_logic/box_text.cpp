// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "box_text.h"

#include <vector>

namespace kgh {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // …

// Where each character of a UTF-8 line begins, and its end last: cuts go only there.
std::vector<size_t> characterStarts(std::string_view line)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size(); ++i) {
        // Continuation bytes are 10xxxxxx.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(line.size());
    return starts;
}

// The line with all but `kept` characters taken out of its middle, the beginning keeping the
// odd one.
std::string elided(std::string_view line, const std::vector<size_t> &starts, size_t kept)
{
    const size_t characters = starts.size() - 1;
    const size_t head = (kept + 1) / 2;
    const size_t tail = kept - head;
    std::string out(line.substr(0, starts[head]));
    out += kEllipsis;
    out += line.substr(starts[characters - tail]);
    return out;
}

std::string fitLine(std::string_view line, int maxWidth, const TextWidth &width)
{
    if (width(line) <= maxWidth)
        return std::string(line);
    const std::vector<size_t> starts = characterStarts(line);
    const size_t characters = starts.size() - 1;
    // The most characters kept that still fit: the width grows with the characters kept.
    size_t low = 0;           // fits, or is the least there is
    size_t high = characters; // the whole line does not fit
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (width(elided(line, starts, middle)) <= maxWidth)
            low = middle;
        else
            high = middle;
    }
    return elided(line, starts, low);
}

} // namespace

std::string fitBoxText(std::string_view utf8Text, int maxWidth, const TextWidth &width)
{
    std::string out;
    out.reserve(utf8Text.size());
    size_t begin = 0;
    while (begin <= utf8Text.size()) {
        size_t end = utf8Text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = utf8Text.size();
        out += fitLine(utf8Text.substr(begin, end - begin), maxWidth, width);
        if (end == utf8Text.size())
            break;
        out += utf8Text[end];
        begin = end + 1;
    }
    return out;
}

std::string fitBoxTextToScreen(std::string_view utf8Text, int screenWidth, const TextWidth &width)
{
    return fitBoxText(utf8Text, screenWidth / 2, width);
}

} // namespace kgh
