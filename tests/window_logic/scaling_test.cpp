// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cmath>

#include "scaling.h"

namespace {

struct Scaled {
    int logical;
    int dpi;
    int expected;
};

// The window's own sizes at the usual densities, and the halves, which round away from zero
// (as Windows' MulDiv does) on either side of it.
TEST(ScaledPixels, RoundsToTheNearestPixelHalvesAwayFromZero)
{
    const Scaled cases[] = {
        {208, 96, 208},  {427, 96, 427},  {259, 96, 259},  {208, 120, 260}, {427, 120, 534}, {259, 120, 324},
        {208, 144, 312}, {427, 144, 641}, {259, 144, 389}, {208, 192, 416}, {427, 192, 854}, {259, 192, 518},
        {3, 144, 5},     {2, 120, 3},     {-2, 120, -3},   {-11, 120, -14}, {1, 48, 1},      {-1, 48, -1},
        {0, 144, 0},     {11, 72, 8},     {12, 100, 13},   {13, 100, 14},
    };
    for (const Scaled &c : cases)
        EXPECT_EQ(kgh::scaledPixels(c.logical, c.dpi), c.expected) << c.logical << " at " << c.dpi << " dpi";
}

// The Qt window gives its scale as a factor: at the factors of whole dpi it must size the window
// as it did with the factor itself, the logical size times the factor, halves up.
TEST(ScaledPixels, AFactorScalesAsItsDpi)
{
    for (const double factor : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (int logical = 0; logical <= 1000; ++logical) {
            const int before = static_cast<int>(std::floor(logical * factor + 0.5));
            ASSERT_EQ(kgh::devicePixels(logical, factor), before) << logical << " at factor " << factor;
        }
    }
}

} // namespace
