// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "wide_count.h"

namespace kgh {

// The children of one node as the search for a progress point sees them.
struct ChildWays {
    // The ways of child and of every one after it; false where they are not known.
    std::function<bool(int64_t child, WideCount &ways)> from;
    // Whether from(child) is answered without a long computation (from what is already built).
    std::function<bool(int64_t child)> atOnce;
    // About from(child), for guesses only (any positive multiple of it will do, it is scaled
    // to the counts seen); empty, or 0, where there is no such guess.
    std::function<double(int64_t child)> estimate;
};

struct LeadingChildren {
    int64_t shortOf; // children first..shortOf - 1 stay short
    WideCount ways;  // their ways
};

// The most leading children first..q that stay short of `wanted` ways, where all of them
// (`all`, fromFirst the ways of first and every one after it) reach it. Each count asked for far
// from the others may cost a block of series coefficients, so the search asks every child that
// is answered at once before it asks one that is not, and guesses where the point lies from the
// ways of the children it has seen (they change slowly from one child to the next) rather than
// galloping over ever wider strides: a few long computations a level instead of one for each
// doubling and halving. Where an estimate of the children's ways is at hand, it is scaled to
// the counts at both ends of what is left, and the guess is the child where it crosses the
// point: with a good estimate the point's child and the one after it are the only two asked. The answer is exact whatever the guesses: every step keeps a child
// short of the point and one that reaches it. nullopt where a count is not known.
std::optional<LeadingChildren> leadingChildrenShortOf(const ChildWays &children, const WideCount &fromFirst,
                                                      const WideCount &all, const WideCount &wanted, int64_t first,
                                                      int64_t q);

} // namespace kgh
