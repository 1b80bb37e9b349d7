// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "keep_alive.h"

#include <algorithm>

namespace kgh {

KeepAlive::KeepAlive(RunHost &host, Hook *hook, int64_t stepsPerCheck)
    : host_(host), hook_(hook), stepsPerCheck_(stepsPerCheck > 0 ? stepsPerCheck : kStepsPerCheck), outer_(current_)
{
    current_ = this;
    // Every run starts a full count of steps, so that a short one never reads the clock.
    countdown_ = stepsPerCheck_;
}

KeepAlive::~KeepAlive()
{
    current_ = outer_;
    // The outer run looks at the clock again within its own count of steps.
    if (outer_ != nullptr)
        countdown_ = std::min(countdown_, outer_->stepsPerCheck_);
}

void KeepAlive::check()
{
    KeepAlive *const alive = current_;
    if (alive == nullptr) {
        countdown_ = kStepsPerCheck;
        return;
    }
    countdown_ = alive->stepsPerCheck_;
    const uint32_t now = alive->host_.clockMs();
    if (!alive->sinceKnown_) {
        // The interval starts at the first check: the constructor reads no clock.
        alive->sinceKnown_ = true;
        alive->since_ = now;
    } else if (now - alive->since_ >= kIntervalMs) {
        alive->host_.keepAlive();
        alive->since_ = now;
    }
    if (alive->hook_ != nullptr)
        alive->hook_->atCheck();
}

} // namespace kgh
