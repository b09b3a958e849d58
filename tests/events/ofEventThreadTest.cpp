/*
 * Runs ofEvent from several threads at once: some notify while others register and remove
 * listeners. The rule under test is that once remove, or an ofEventListener's destructor, has
 * returned, the callback is no longer running and won't start again. Two tests raise a flag right
 * after that return and count calls that still see it; the third checks that removing a running
 * listener can't deadlock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ofEvent.h"

namespace {

// Counts its calls and flags any call made after its removal returned.
struct Guarded {
    // Starts true because the object isn't registered yet, so a call before the first add is
    // counted too.
    std::atomic<bool> removed{true};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterRemove{0};
    void onEvent(int& value) {
        if (removed.load()) {
            callsAfterRemove.fetch_add(1);
        }
        calls.fetch_add(1);
        value += 1;
    }
};

struct Steady {
    std::atomic<int> calls{0};
    void onEvent(int&) { calls.fetch_add(1); }
};

} // namespace

TEST(ofEventThreadTest, RegistrationFromOtherThreadsDuringNotification) {
    ofEvent<int> event;
    Steady steady;
    event.add(&steady, &Steady::onEvent, 100);

    constexpr int registrars = 3;
    constexpr int rounds = 1500;
    std::vector<Guarded> guarded(registrars);
    std::atomic<bool> stop{false};

    std::vector<std::thread> notifiers;
    std::atomic<int> notifications{0};
    for (int n = 0; n < 2; ++n) {
        notifiers.emplace_back([&] {
            while (!stop.load()) {
                int value = 0;
                event.notify(nullptr, value);
                notifications.fetch_add(1);
            }
        });
    }

    std::vector<std::thread> workers;
    for (int t = 0; t < registrars; ++t) {
        workers.emplace_back([&, t] {
            Guarded& g = guarded[static_cast<std::size_t>(t)];
            // Gives 50, 150 and 250, so records come and go on both sides of steady at 100.
            const int priority = 50 + t * 100;
            for (int i = 0; i < rounds; ++i) {
                // Cleared before the add, since a notifier may call the listener as soon as it is
                // registered, and set again only after remove has returned. One remove is enough
                // because the repeated ofAddListener leaves a single record.
                g.removed.store(false);
                ofAddListener(event, &g, &Guarded::onEvent, priority);
                ofAddListener(event, &g, &Guarded::onEvent, priority);
                std::this_thread::yield();
                event.remove(&g, &Guarded::onEvent, priority);
                g.removed.store(true);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // The notifiers stop only after the workers are joined, so notifications go on throughout the
    // registrations.
    stop.store(true);
    for (auto& n : notifiers) {
        n.join();
    }

    EXPECT_EQ(event.size(), 1u);
    EXPECT_GT(notifications.load(), 0);
    // steady is registered throughout, so it must be called exactly once per notification,
    // whatever changes around it.
    EXPECT_EQ(steady.calls.load(), notifications.load());
    for (const auto& g : guarded) {
        EXPECT_EQ(g.callsAfterRemove.load(), 0);
    }
    int value = 0;
    event.notify(nullptr, value);
    EXPECT_EQ(value, 0); // only the steady listener, which does not count
}

namespace {

// While it runs on the notifying thread, another thread removes it; it then
// removes a second listener of the same event.
struct RemovesWhileBeingRemoved {
    ofEvent<int>* event = nullptr;
    Steady* second = nullptr;
    std::atomic<bool> inside{false};
    std::atomic<bool> otherThreadRemoving{false};
    void onEvent(int&) {
        inside.store(true);
        while (!otherThreadRemoving.load()) {
            std::this_thread::yield();
        }
        // Let the other thread reach the wait for this record's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // If the remover held the event's lock while waiting for this record's, this call could
        // not proceed and the test would hang.
        event->remove(second, &Steady::onEvent, 100);
    }
};

} // namespace

TEST(ofEventThreadTest, RemovingARunningListenerWhileItChangesTheEventDoesNotDeadlock) {
    ofEvent<int> event;
    Steady second;
    RemovesWhileBeingRemoved first;
    first.event = &event;
    first.second = &second;
    event.add(&first, &RemovesWhileBeingRemoved::onEvent, 100);
    event.add(&second, &Steady::onEvent, 100);

    std::thread remover([&] {
        while (!first.inside.load()) {
            std::this_thread::yield();
        }
        // Set before remove, which may wait for the running onEvent to end; onEvent in turn waits
        // for this flag, so setting it afterwards would block both threads.
        first.otherThreadRemoving.store(true);
        event.remove(&first, &RemovesWhileBeingRemoved::onEvent, 100);
    });
    int value = 0;
    event.notify(nullptr, value);
    remover.join();

    EXPECT_EQ(second.calls.load(), 0);
    EXPECT_TRUE(event.empty());
}

TEST(ofEventThreadTest, DestroyedListenerIsNeverCalledAgainWhileAnotherThreadNotifies) {
    ofEvent<int> event;
    std::atomic<bool> stop{false};
    std::thread notifier([&] {
        while (!stop.load()) {
            int v = 0;
            event.notify(nullptr, v);
        }
    });
    std::atomic<int> callsAfterDestruction{0};
    for (int i = 0; i < 500; ++i) {
        // Declared outside the listener's scope, so it outlives the lambda that refers to it and
        // can be raised once the destructor is done.
        std::atomic<bool> gone{false};
        {
            ofEventListener l = event.newListener([&](int&) {
                if (gone.load()) {
                    callsAfterDestruction.fetch_add(1);
                }
            });
            std::this_thread::yield();
        }
        // The destructor returned: a call running then has ended, and none starts.
        gone.store(true);
        std::this_thread::yield();
    }
    stop.store(true);
    notifier.join();
    EXPECT_EQ(callsAfterDestruction.load(), 0);
    EXPECT_TRUE(event.empty());
}
