#include "ofRecursiveMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

// NOTE: std::atomic<int> is a plain int in memory on Linux, which is what the
// futex system call waits on; the static_assert keeps that true.
static_assert(sizeof(std::atomic<int>) == sizeof(int), "a futex word is one int");

void of::priv::futexWaitLinux(std::atomic<int>& word, int expected) {
    // EAGAIN (the word changed) and EINTR both send the caller round its loop again.
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void of::priv::futexWakeLinux(std::atomic<int>& word) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Marks the lock as wanted, so the holder's unlock wakes a sleeper, and
// sleeps until an exchange finds it free.
void ofRecursiveMutex::lockContended() {
    while (state.exchange(contended, std::memory_order_acquire) != unlocked) {
        of::priv::futexWaitLinux(state, contended);
    }
}
