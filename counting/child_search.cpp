// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "child_search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace kgh {
namespace {

// Near enough for a guess.
double approximately(const WideCount &count)
{
    if (count.lessThan(uint64_t{1} << 53))
        return static_cast<double>(count.low());
    return std::stod(count.toDecimal());
}

// The last child in lo + 1 .. hi - 1 whose ways from it on, as the estimate scaled to the
// counts at lo and hi says, stay above `above`; lo where none does, or where the estimate
// says nothing.
int64_t estimatedLastAbove(const ChildWays &children, int64_t lo, const WideCount &fromLo, int64_t hi,
                           const WideCount &fromHi, const WideCount &above)
{
    const double atLo = children.estimate(lo);
    if (!(atLo > 0))
        return lo;
    const double scaleLo = approximately(fromLo) / atLo;
    const double atHi = children.estimate(hi);
    const double scaleHi = atHi > 0 && !fromHi.isZero() ? approximately(fromHi) / atHi : scaleLo;
    const double target = approximately(above);
    const auto scaled = [&](int64_t child) {
        const double share = static_cast<double>(child - lo) / static_cast<double>(hi - lo);
        return children.estimate(child) * (scaleLo + (scaleHi - scaleLo) * share);
    };
    int64_t last = lo;
    int64_t beyond = hi;
    while (beyond - last > 1) {
        const int64_t middle = last + (beyond - last) / 2;
        (scaled(middle) > target ? last : beyond) = middle;
    }
    return last;
}

} // namespace

std::optional<LeadingChildren> leadingChildrenShortOf(const ChildWays &children, const WideCount &fromFirst,
                                                      const WideCount &all, const WideCount &wanted, int64_t first,
                                                      int64_t q)
{
    assert(first <= q && wanted <= all && all <= fromFirst);
    // Children first..lo - 1 stay short of the point (their ways: shortWays), first..hi - 1
    // reach it. `previous` is a child before lo whose leading ways are known, for the ways a
    // child adds there.
    int64_t lo = first;
    int64_t hi = q + 1;
    WideCount shortWays;
    WideCount reachingWays = all;
    int64_t previous = -1;
    WideCount previousWays;
    // Where the ways of the children seen say the point lies is only a guess: after two long
    // computations that did not halve the children left, or a few short ones that did not
    // together, the next guess halves them, so that the search never takes more than a few
    // times the steps of a bisection.
    bool bisect = false;
    int64_t widthMark = hi - lo;
    int stalls = 0;
    int missed = 0; // long computations in a row that did not halve the children left
    int estimateMisses = 0;
    int64_t stepLo = 1;
    int64_t stepHi = 1;
    const auto ask = [&](int64_t child) {
        WideCount after;
        if (!children.from(child, after))
            return false;
        WideCount leading = fromFirst;
        leading -= after;
        if (leading < wanted) {
            previous = lo;
            previousWays = shortWays;
            lo = child;
            shortWays = leading;
        } else {
            hi = child;
            reachingWays = leading;
        }
        if (2 * (hi - lo) <= widthMark) {
            widthMark = hi - lo;
            stalls = 0;
            bisect = false;
        } else if (++stalls >= 4) {
            bisect = true;
        }
        return true;
    };
    while (hi - lo > 1) {
        int64_t guess = lo + (hi - lo) / 2;
        const bool estimated = !bisect && children.estimate && estimateMisses < 2;
        if (estimated) {
            // The point lies where the ways from a child on drop to fromFirst - wanted.
            WideCount fromLo = fromFirst;
            fromLo -= shortWays;
            WideCount fromHi = fromFirst;
            fromHi -= reachingWays;
            WideCount above = fromFirst;
            above -= wanted;
            guess = estimatedLastAbove(children, lo, fromLo, hi, fromHi, above);
            // The child after the one guessed closes the bracket where the guess was right.
            if (guess == lo)
                guess = lo + 1;
        } else if (!bisect && previous < 0) {
            guess = lo + 1; // the point usually lies in one of the first children
        } else if (!bisect) {
            // The ways one child adds near lo, and what is left to the point from there.
            WideCount added = shortWays;
            added -= previousWays;
            const double perChild = approximately(added) / static_cast<double>(lo - previous);
            WideCount left = wanted;
            left -= shortWays;
            const double steps = perChild > 0 ? std::floor(approximately(left) / perChild) : 0;
            if (perChild > 0 && steps < static_cast<double>(hi - lo - 1)) {
                guess = lo + static_cast<int64_t>(steps);
            } else if (perChild > 0) {
                // More than the children up to hi add: the chord to hi, unless it only
                // takes one from the end.
                WideCount span = reachingWays;
                span -= shortWays;
                const double fraction = approximately(left) / std::max(approximately(span), 1.0);
                if (fraction < 0.9)
                    guess = lo + static_cast<int64_t>(fraction * static_cast<double>(hi - lo));
            }
            // The children seen lately added nothing (sparse ways): halve.
        }
        guess = std::clamp(guess, lo + 1, hi - 1);
        if (children.atOnce(guess)) {
            if (!ask(guess))
                return std::nullopt;
            stepLo = stepHi = 1;
            continue;
        }
        // Before a long computation, the children answered at once near the bracket's ends,
        // galloping: those after lo tell the ways a child adds there, those before hi may
        // bring it nearer.
        if (const int64_t child = lo + std::min(stepLo, hi - lo - 1); children.atOnce(child)) {
            if (!ask(child))
                return std::nullopt;
            stepLo *= 2;
            stepHi = 1;
            continue;
        }
        if (const int64_t child = hi - std::min(stepHi, hi - lo - 1); children.atOnce(child)) {
            if (!ask(child))
                return std::nullopt;
            stepHi *= 2;
            stepLo = 1;
            continue;
        }
        const int64_t before = hi - lo;
        if (!ask(guess))
            return std::nullopt;
        stepLo = stepHi = 1;
        // A guess from the left mostly stops short of the point, and the next one from
        // there comes nearer: two in a row that did not halve the children left, and the
        // next one halves them.
        missed = 2 * (hi - lo) > before ? missed + 1 : 0;
        // An estimate that missed twice is not asked again in this search.
        estimateMisses += estimated && 2 * (hi - lo) > before ? 1 : 0;
        bisect = bisect || missed >= 2;
    }
    assert(shortWays < wanted);
    return LeadingChildren{lo, shortWays};
}

} // namespace kgh
