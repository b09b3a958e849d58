#pragma once

// A recursive mutex for the events' locks, which are taken several times a
// frame and almost never contended: taking it free or again on the owning
// thread is one atomic operation, without a call into the C library. A
// thread that finds it held by another sleeps in the kernel until it is
// released. Meets the Lockable requirements (std::unique_lock,
// std::lock_guard).

#include <atomic>

namespace of {
namespace priv {

// Sleeps while `word` holds `expected` (or until woken); returns at once otherwise.
void futexWaitLinux(std::atomic<int>& word, int expected);
// Wakes one thread sleeping on `word`.
void futexWakeLinux(std::atomic<int>& word);

} // namespace priv
} // namespace of

class ofRecursiveMutex {
public:
    ofRecursiveMutex() = default;
    ofRecursiveMutex(const ofRecursiveMutex&) = delete;
    ofRecursiveMutex& operator=(const ofRecursiveMutex&) = delete;

    void lock() {
        if (!try_lock()) {
            lockContended();
            owner.store(thisThread(), std::memory_order_relaxed);
            depth = 1;
        }
    }

    bool try_lock() {
        const void* self = thisThread();
        // Only this thread ever stores its own token, so reading it back
        // means this thread holds the lock.
        if (owner.load(std::memory_order_relaxed) == self) {
            ++depth;
            return true;
        }
        int free = unlocked;
        if (!state.compare_exchange_strong(free, locked, std::memory_order_acquire,
                                           std::memory_order_relaxed)) {
            return false;
        }
        owner.store(self, std::memory_order_relaxed);
        depth = 1;
        return true;
    }

    // Only by the owning thread, once per lock, as for any mutex.
    void unlock() {
        if (--depth != 0) {
            return;
        }
        owner.store(nullptr, std::memory_order_relaxed);
        if (state.exchange(unlocked, std::memory_order_release) == contended) {
            of::priv::futexWakeLinux(state);
        }
    }

private:
    enum : int { unlocked = 0, locked = 1, contended = 2 };

    // An address unique to each running thread.
    static const void* thisThread() {
        static thread_local const char token = 0;
        return &token;
    }

    void lockContended();

    std::atomic<int> state{unlocked};
    std::atomic<const void*> owner{nullptr};
    // Touched only by the thread holding the lock.
    unsigned depth = 0;
};
