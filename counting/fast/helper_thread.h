// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace kgh {

// A second thread that shares the work of one computation: it is told to stop and joined on
// every way out of the scope that holds it, also when the work on the calling thread throws (a
// cancel from KeepAlive::work), before anything it uses goes. Its work looks at stopRequested()
// between slices and ends itself there; what else it throws comes out of join().
class HelperThread {
public:
    HelperThread() = default;
    HelperThread(const HelperThread &) = delete;
    HelperThread &operator=(const HelperThread &) = delete;
    ~HelperThread()
    {
        if (thread_.joinable()) {
            stop_.store(true, std::memory_order_relaxed);
            thread_.join();
        }
    }

    // Starts work() on a thread of its own; false where no thread is to be had (the caller then
    // does that work itself).
    template <class Work>
    bool start(Work work)
    {
        try {
            thread_ = std::thread([this, work = std::move(work)]() mutable {
                try {
                    work();
                } catch (...) {
                    failed_ = std::current_exception();
                }
            });
        } catch (const std::system_error &) {
            return false;
        }
        return true;
    }

    bool running() const { return thread_.joinable(); }
    const std::atomic<bool> &stopRequested() const { return stop_; }

    // Waits for the work to end, and passes on what it threw.
    void join()
    {
        if (thread_.joinable())
            thread_.join();
        if (failed_)
            std::rethrow_exception(std::exchange(failed_, nullptr));
    }

private:
    std::atomic<bool> stop_{false};
    std::exception_ptr failed_;
    std::thread thread_;
};

} // namespace kgh
