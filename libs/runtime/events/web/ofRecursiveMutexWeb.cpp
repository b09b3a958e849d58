// The browser build runs on one thread: a lock held by another thread cannot
// happen, and no thread could ever release one, so there is nothing to wait on.
#include "ofRecursiveMutex.h"

#include <emscripten.h>

void of::priv::futexWaitLinux(std::atomic<int>&, int) {}
void of::priv::futexWakeLinux(std::atomic<int>&) {}

void ofRecursiveMutex::lockContended() {
    emscripten_log(EM_LOG_ERROR,
                   "ofRecursiveMutex: lock held by another thread in a one-thread build, taken");
    state.exchange(locked, std::memory_order_acquire);
}
