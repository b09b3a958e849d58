/*
 * Checks that ofRecursiveMutex lets its owner lock again, stays taken until there have been as
 * many unlocks as locks, and orders the accesses of contending threads. Ownership is per thread,
 * so the first test probes the mutex from a short-lived second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "ofRecursiveMutex.h"

namespace {

// Needs its own thread, because try_lock by the owner succeeds. That thread also unlocks, as only
// the owner may, and the join makes `taken` readable here.
bool tryLockElsewhere(ofRecursiveMutex& mutex) {
    bool taken = false;
    std::thread([&] {
        taken = mutex.try_lock();
        if (taken) {
            mutex.unlock();
        }
    }).join();
    return taken;
}

} // namespace

TEST(ofRecursiveMutexTest, OwnerTakesItAgainAndOthersWaitForTheLastUnlock) {
    ofRecursiveMutex mutex;
    mutex.lock();
    mutex.lock();
    // A successful try_lock counts as a third level, so three unlocks are needed.
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_FALSE(tryLockElsewhere(mutex));
    mutex.unlock();
    mutex.unlock();
    EXPECT_FALSE(tryLockElsewhere(mutex));
    mutex.unlock();
    EXPECT_TRUE(tryLockElsewhere(mutex));
    // Free again for this thread too.
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

TEST(ofRecursiveMutexTest, ContendingThreadsSleepAndEachSeesTheOthersWrites) {
    ofRecursiveMutex mutex;
    // Plain ints: only the lock orders the threads' accesses (tsan checks it).
    long total = 0;
    int depthSeen = 0;
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            ready.fetch_add(1);
            // Waits until all four threads have started, so that their rounds overlap.
            while (ready.load() < threads) {
                std::this_thread::yield();
            }
            for (int i = 0; i < rounds; ++i) {
                std::lock_guard<ofRecursiveMutex> outer(mutex);
                const long before = total;
                {
                    std::lock_guard<ofRecursiveMutex> inner(mutex);
                    ++depthSeen;
                    total = before + 1;
                }
                if (i % 1000 == 0) {
                    // Held across a yield, so the others find it taken and block.
                    std::this_thread::yield();
                }
                // Could fail if the inner unlock released the mutex: another thread might then
                // raise `total`.
                EXPECT_EQ(total, before + 1);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // 4 threads of 20000 rounds give 80000; a lost update would leave less.
    EXPECT_EQ(total, long(threads) * rounds);
    EXPECT_EQ(depthSeen, threads * rounds);
}
