/*
 * Replaces the global allocation operators with versions built on malloc and free that raise a
 * process-wide atomic count and a per-thread count at each request. The throwing and nothrow forms
 * share one counting function, and a measurement is the difference between two readings of the
 * process-wide count.
 */
#include "ofAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
thread_local long threadAllocations = 0;

void* countedAllocation(std::size_t size) noexcept {
    // Counted before malloc runs, so a failed request counts too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    // malloc(0) may return null, which countedOrThrow would take for exhaustion.
    return std::malloc(size == 0 ? 1 : size);
}

void* countedOrThrow(std::size_t size) {
    if (void* p = countedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

long ofAllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

long ofThreadAllocationCount() {
    return threadAllocations;
}

long ofAllocationsOf(const std::function<void()>& operation) {
    const long before = ofAllocationCount();
    operation();
    // Includes what other threads allocated meanwhile.
    return ofAllocationCount() - before;
}

void* operator new(std::size_t size) {
    return countedOrThrow(size);
}
void* operator new[](std::size_t size) {
    return countedOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
