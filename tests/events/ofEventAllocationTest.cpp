#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "ofEvents.h"

// Every allocation of the program goes through here, so a test can count
// what one operation costs.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct App {
    int updates = 0;
    void update(ofEventArgs&) { ++updates; }
};

long allocationsOf(const std::function<void()>& operation) {
    const long before = allocations.load();
    operation();
    return allocations.load() - before;
}

} // namespace

TEST(ofEventAllocationTest, CountingWorks) {
    EXPECT_GE(allocationsOf([] { delete new int(1); }), 1);
}

TEST(ofEventAllocationTest, NotifyUpdateWithOneListenerDoesNotAllocate) {
    ofCoreEvents events;
    App app;
    ofAddListener(events.update, &app, &App::update, OF_EVENT_PRIORITY_APP);
    const long cost = allocationsOf([&] { events.notifyUpdate(); });
    RecordProperty("allocations_per_notifyUpdate", static_cast<int>(cost));
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(app.updates, 1);
}

TEST(ofEventAllocationTest, NotifyWithTwentyOneListenersDoesNotAllocate) {
    ofCoreEvents events;
    std::vector<App> apps(21);
    for (auto& app : apps) {
        ofAddListener(events.update, &app, &App::update, OF_EVENT_PRIORITY_APP);
    }
    EXPECT_EQ(allocationsOf([&] { events.notifyUpdate(); }), 0);
    // Also right after the list changed: any copy is made by the change.
    events.update.remove(&apps[0], &App::update, OF_EVENT_PRIORITY_APP);
    EXPECT_EQ(allocationsOf([&] { events.notifyUpdate(); }), 0);
    EXPECT_EQ(apps[0].updates, 1);
    EXPECT_EQ(apps[20].updates, 2);
}

TEST(ofEventAllocationTest, DisabledAndEmptyEventsDoNotAllocate) {
    ofCoreEvents events;
    App app;
    ofAddListener(events.setup, &app, &App::update, OF_EVENT_PRIORITY_APP);
    events.disable();
    EXPECT_EQ(allocationsOf([&] {
                  events.notifyUpdate();
                  events.notifySetup();
                  events.notifyMouseEntered(1, 2);
              }),
              0);
    EXPECT_EQ(app.updates, 0);
}
