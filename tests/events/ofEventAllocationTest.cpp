/*
 * Measures heap allocations while ofCoreEvents delivers notifications and expects none, whether an
 * event has many listeners, has none or is disabled. Listeners are added and removed outside the
 * measured lambdas, so the cost of changing a list is not counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofAllocationCounter.h"
#include "ofEvents.h"

namespace {

struct App {
    int updates = 0;
    void update(ofEventArgs&) { ++updates; }
};

} // namespace

// Shows that the counter sees a plain new; otherwise the zeros expected below would prove nothing.
TEST(ofEventAllocationTest, CountingWorks) {
    EXPECT_GE(ofAllocationsOf([] { delete new int(1); }), 1);
}

TEST(ofEventAllocationTest, NotifyUpdateWithOneListenerDoesNotAllocate) {
    ofCoreEvents events;
    App app;
    ofAddListener(events.update, &app, &App::update, OF_EVENT_PRIORITY_APP);
    const long cost = ofAllocationsOf([&] { events.notifyUpdate(); });
    RecordProperty("allocations_per_notifyUpdate", static_cast<int>(cost));
    EXPECT_EQ(cost, 0);
    EXPECT_EQ(app.updates, 1);
}

TEST(ofEventAllocationTest, NotifyWithTwentyOneListenersDoesNotAllocate) {
    ofCoreEvents events;
    // Sized once, since the event keeps pointers to the elements and growth would move them.
    std::vector<App> apps(21);
    for (auto& app : apps) {
        ofAddListener(events.update, &app, &App::update, OF_EVENT_PRIORITY_APP);
    }
    EXPECT_EQ(ofAllocationsOf([&] { events.notifyUpdate(); }), 0);
    // Also right after the list changed: any copy is made by the change.
    events.update.remove(&apps[0], &App::update, OF_EVENT_PRIORITY_APP);
    EXPECT_EQ(ofAllocationsOf([&] { events.notifyUpdate(); }), 0);
    EXPECT_EQ(apps[0].updates, 1);
    // Called in both rounds, while apps[0] was removed after the first.
    EXPECT_EQ(apps[20].updates, 2);
}

TEST(ofEventAllocationTest, DisabledAndEmptyEventsDoNotAllocate) {
    ofCoreEvents events;
    App app;
    ofAddListener(events.setup, &app, &App::update, OF_EVENT_PRIORITY_APP);
    events.disable();
    EXPECT_EQ(ofAllocationsOf([&] {
                  events.notifyUpdate();
                  events.notifySetup();
                  events.notifyMouseEntered(1, 2);
              }),
              0);
    EXPECT_EQ(app.updates, 0);
}
