/*
 * Checks ofEvent and ofEventListener on a single thread: calling order, listener identity, changes
 * made from inside a notification, and how long records live. Most tests pass an Args through
 * notify and listeners append a letter to its trace, so one string shows who ran and in what
 * order. Letter supplies plain listeners, Mutator alters or re-enters the event calling it, and
 * OneShot destroys its event from within.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "ofEvent.h"

namespace {

struct Args {
    std::string trace;
    int value = 0;
};

// Appends its letter to the argument's trace.
struct Letter {
    char letter;
    void onEvent(Args& args) { args.trace += letter; }
    // Turns 'a' into 'A', so a trace tells this method from onEvent on the same object.
    void other(Args& args) { args.trace += static_cast<char>(letter - 'a' + 'A'); }
    // Returning true marks the event as attended: notify then skips the later listeners and throws
    // ofEventAttendedException.
    bool attend(Args& args) {
        args.trace += letter;
        return true;
    }
    void fail(Args& args) {
        args.trace += letter;
        throw std::runtime_error("listener failed");
    }
};

struct OtherClass {
    void onEvent(Args& args) { args.trace += 'o'; }
};

// Starts from a fresh Args, so traces don't mix. If notify throws, the trace is lost, so tests
// that expect an exception keep their own Args.
std::string notifyTrace(ofEvent<Args>& event) {
    Args args;
    event.notify(nullptr, args);
    return args.trace;
}

} // namespace

// Added as a, b, c, d at 200, 100, 100, 150. Sorted, b and c come first, then d, then a; b
// precedes c because it was added earlier.
TEST(ofEventTest, LowerPriorityRunsFirstAndEqualsKeepInsertionOrder) {
    ofEvent<Args> event;
    Letter a{'a'}, b{'b'}, c{'c'}, d{'d'};
    event.add(&a, &Letter::onEvent, 200);
    event.add(&b, &Letter::onEvent, 100);
    event.add(&c, &Letter::onEvent, 100);
    event.add(&d, &Letter::onEvent, 150);
    EXPECT_EQ(notifyTrace(event), "bcda");
}

TEST(ofEventTest, RemoveThenAddTwiceLeavesOneRecord) {
    ofEvent<Args> event;
    Letter a{'a'};
    ofAddListener(event, &a, &Letter::onEvent, 100);
    ofAddListener(event, &a, &Letter::onEvent, 100);
    EXPECT_EQ(event.size(), 1u);
    EXPECT_EQ(notifyTrace(event), "a");
}

// Priority is part of a record's identity: removing a at 100 must leave its record at 200, which
// turns "aba" into "ba".
TEST(ofEventTest, SameListenerAtTwoPrioritiesIsTwoRecords) {
    ofEvent<Args> event;
    Letter a{'a'}, b{'b'};
    ofAddListener(event, &a, &Letter::onEvent, 100);
    ofAddListener(event, &b, &Letter::onEvent, 150);
    ofAddListener(event, &a, &Letter::onEvent, 200);
    EXPECT_EQ(notifyTrace(event), "aba");
    event.remove(&a, &Letter::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "ba");
    // Wrong priority, unknown listener, other method: nothing matches.
    event.remove(&a, &Letter::onEvent, 100);
    event.remove(&b, &Letter::onEvent, 200);
    event.remove(&b, &Letter::other, 150);
    EXPECT_EQ(notifyTrace(event), "ba");
}

// All four share priority 100 and run in insertion order. Removing a's onEvent must spare b (other
// object), a's other (other method) and o (other class).
TEST(ofEventTest, IdentityNeedsSameObjectSameMethodSameClass) {
    ofEvent<Args> event;
    Letter a{'a'}, b{'b'};
    OtherClass o;
    event.add(&a, &Letter::onEvent, 100);
    event.add(&b, &Letter::onEvent, 100);
    event.add(&a, &Letter::other, 100);
    event.add(&o, &OtherClass::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "abAo");
    event.remove(&a, &Letter::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "bAo");
    event.remove(&a, &Letter::other, 100);
    event.remove(&o, &OtherClass::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "b");
}

TEST(ofEventTest, AttendedListenerStopsTheRestAndThrows) {
    ofEvent<Args> event;
    Letter a{'a'}, b{'b'}, c{'c'};
    event.add(&a, &Letter::onEvent, 100);
    event.add(&b, &Letter::attend, 100);
    event.add(&c, &Letter::onEvent, 100);
    Args args;
    EXPECT_THROW(event.notify(nullptr, args), ofEventAttendedException);
    EXPECT_EQ(args.trace, "ab");
}

TEST(ofEventTest, RecordLevelAddTakesAnyCallable) {
    ofEvent<Args> event;
    Letter a{'a'};
    const void* seenSender = nullptr;
    int sender = 0;
    // Callable and identity are separate: the lambda appends 'x', while the FunctionId names
    // Letter::other, which is not called here. Priority 50 puts it ahead of a, hence "xa".
    auto record = std::make_shared<ofEvent<Args>::FunctionType>(
        50,
        [&](const void* s, Args& args) {
            seenSender = s;
            args.trace += 'x';
            return false;
        },
        std::make_unique<ofEvent<Args>::FunctionId<Letter, void (Letter::*)(Args&)>>(&a, &Letter::other));
    event.add(std::move(record));
    event.add(&a, &Letter::onEvent, 100);
    Args args;
    event.notify(&sender, args);
    EXPECT_EQ(args.trace, "xa");
    EXPECT_EQ(seenSender, &sender);
    // A probe built by make_function finds the record by its identity.
    event.remove(event.make_function(&a, &Letter::other, 50));
    EXPECT_EQ(notifyTrace(event), "a");
}

// Both listeners work on the same Args: 5 doubled is 10, plus 1 is 11. The reverse order would
// give 12.
TEST(ofEventTest, ListenersShareTheArgumentRecord) {
    ofEvent<Args> event;
    struct Doubler {
        void onEvent(Args& args) { args.value *= 2; }
    } first;
    struct Adder {
        void onEvent(Args& args) { args.value += 1; }
    } second;
    event.add(&first, &Doubler::onEvent, 100);
    event.add(&second, &Adder::onEvent, 100);
    Args args;
    args.value = 5;
    event.notify(nullptr, args);
    EXPECT_EQ(args.value, 11);
}

namespace {

// Listeners that change the event that is calling them.
struct Mutator {
    // Tests fill Mutator by position, as in {&event, &c, 100}, so event, target and priority have
    // to stay first and in this order.
    ofEvent<Args>* event = nullptr;
    Letter* target = nullptr;
    // Used for the target and, in removeSelf, for the Mutator's own record; it must equal the
    // priority given at registration, or remove matches nothing.
    int priority = 100;
    void removeTarget(Args& args) {
        args.trace += 'r';
        event->remove(target, &Letter::onEvent, priority);
    }
    bool added = false;
    void addTarget(Args& args) {
        args.trace += '+';
        if (!added) {
            added = true;
            event->add(target, &Letter::onEvent, priority);
        }
    }
    void removeSelf(Args& args) {
        args.trace += 's';
        event->remove(this, &Mutator::removeSelf, priority);
    }
    void renotify(Args& args) {
        args.trace += '(';
        // The increment comes before the nested notify, which shares args: the outer call sees 0
        // and recurses, the inner sees 1 and stops, giving "(())".
        if (args.value++ == 0) {
            event->notify(nullptr, args);
        }
        args.trace += ')';
    }
};

} // namespace

// b removes c while c is still waiting its turn, so the trace ends at "ar"; the records left are
// a's and b's.
TEST(ofEventTest, ListenerRemovedDuringNotificationIsNotCalledLater) {
    ofEvent<Args> event;
    Letter a{'a'}, c{'c'};
    Mutator b{&event, &c, 100};
    event.add(&a, &Letter::onEvent, 100);
    event.add(&b, &Mutator::removeTarget, 100);
    event.add(&c, &Letter::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "ar");
    EXPECT_EQ(event.size(), 2u);
}

// The first notification registers d without calling it. The second gives "+d", and the added flag
// keeps d from being registered twice.
TEST(ofEventTest, ListenerAddedDuringNotificationWaitsForTheNext) {
    ofEvent<Args> event;
    Letter d{'d'};
    Mutator adder{&event, &d, 100};
    event.add(&adder, &Mutator::addTarget, 100);
    EXPECT_EQ(notifyTrace(event), "+");
    EXPECT_EQ(notifyTrace(event), "+d");
    EXPECT_EQ(event.size(), 2u);
}

// Removing the running record must not make the loop skip its neighbour: a still runs after self,
// giving "sa".
TEST(ofEventTest, ListenerMayRemoveItselfAndNotifyRecursively) {
    ofEvent<Args> event;
    Mutator self{&event, nullptr, 100};
    Letter a{'a'};
    event.add(&self, &Mutator::removeSelf, 100);
    event.add(&a, &Letter::onEvent, 100);
    EXPECT_EQ(notifyTrace(event), "sa");
    EXPECT_EQ(notifyTrace(event), "a");

    ofEvent<Args> recursive;
    Mutator again{&recursive, nullptr, 100};
    recursive.add(&again, &Mutator::renotify, 100);
    EXPECT_EQ(notifyTrace(recursive), "(())");
}

TEST(ofEventTest, RemovedRecordStaysAliveUntilTheNotificationEnds) {
    ofEvent<Args> event;
    std::weak_ptr<ofEvent<Args>::FunctionType> watched;
    bool aliveAfterRemove = false;
    auto record = std::make_shared<ofEvent<Args>::FunctionType>(
        100,
        [&](const void*, Args&) {
            // The temporary from lock() is gone by the next line, so from there only the running
            // notification can keep the record alive.
            event.remove(watched.lock());
            aliveAfterRemove = !watched.expired();
            return false;
        },
        std::make_unique<ofEvent<Args>::FunctionId<Letter, void (Letter::*)(Args&)>>(nullptr,
                                                                                     &Letter::onEvent));
    watched = record;
    // Moving gives up the test's own reference; if record kept one, watched could not expire after
    // notify.
    event.add(std::move(record));
    Args args;
    event.notify(nullptr, args);
    EXPECT_TRUE(aliveAfterRemove);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(event.empty());
}

namespace {

// A recursive mutex that notes any use after its destruction.
bool lockedAfterDestruction = false;
struct CheckedMutex {
    ~CheckedMutex() { alive = false; }
    void lock() {
        // The result goes to a variable outside the mutex, readable after the owner is gone;
        // or-ing preserves an earlier hit.
        lockedAfterDestruction = lockedAfterDestruction || !alive;
        mutex.lock();
    }
    void unlock() { mutex.unlock(); }
    bool alive = true;
    std::recursive_mutex mutex;
};

// Deletes itself, and with it its event, from a listener of that event.
struct OneShot {
    ofEvent<Args, CheckedMutex> fired;
    void onFired(Args& args) {
        // The trace is written first: args belongs to the caller, but no member may be used after
        // the delete.
        args.trace += 'x';
        delete this;
    }
};

} // namespace

// The owner must come from new, since its listener deletes it, and the pointer dangles once notify
// returns. b lives apart from it and stays valid.
TEST(ofEventTest, ListenerMayDestroyTheEventCallingIt) {
    auto* owner = new OneShot;
    Letter b{'b'};
    owner->fired.add(owner, &OneShot::onFired, 100);
    owner->fired.add(&b, &Letter::onEvent, 200);
    Args args;
    owner->fired.notify(nullptr, args);
    // The running notification kept the records it had started with.
    EXPECT_EQ(args.trace, "xb");
    EXPECT_FALSE(lockedAfterDestruction);
}

TEST(ofEventTest, DisabledOrEmptyEventCallsNobody) {
    ofEvent<Args> empty;
    EXPECT_EQ(notifyTrace(empty), "");

    ofEvent<Args> event;
    Letter a{'a'};
    event.add(&a, &Letter::onEvent, 100);
    event.disable();
    EXPECT_FALSE(event.isEnabled());
    EXPECT_EQ(notifyTrace(event), "");
    EXPECT_EQ(event.size(), 1u); // silenced, not dropped
}

TEST(ofEventTest, ListenerExceptionPassesAndLeavesEventUsable) {
    ofEvent<Args> event;
    Letter a{'a'}, b{'b'}, c{'c'};
    event.add(&a, &Letter::onEvent, 100);
    event.add(&b, &Letter::fail, 100);
    event.add(&c, &Letter::onEvent, 100);
    Args args;
    EXPECT_THROW(event.notify(nullptr, args), std::runtime_error);
    EXPECT_EQ(args.trace, "ab");
    // Locks were released on the way out: the event can be changed and notified again.
    event.remove(&b, &Letter::fail, 100);
    EXPECT_EQ(notifyTrace(event), "ac");
}

TEST(ofEventTest, VoidEventPassesTheSender) {
    ofEvent<void> event;
    struct Counter {
        int calls = 0;
        void onEvent() { ++calls; }
        bool attend() { return true; }
    } counter, stopper;
    const void* seen = nullptr;
    int sender = 0;
    event.add(std::make_shared<ofEvent<void>::FunctionType>(
        10,
        [&](const void* s) {
            seen = s;
            return false;
        },
        std::make_unique<ofEvent<void>::FunctionId<Counter, void (Counter::*)()>>(&counter,
                                                                                  &Counter::onEvent)));
    // The record at 10 has the same object and method but another priority, so it stays.
    // Registering twice at 100 leaves one record, hence one counted call; the lambda doesn't touch
    // calls.
    ofAddListener(event, &counter, &Counter::onEvent, 100);
    ofAddListener(event, &counter, &Counter::onEvent, 100);
    event.notify(&sender);
    EXPECT_EQ(seen, &sender);
    EXPECT_EQ(counter.calls, 1);
    // At 50 the stopper runs before counter's record at 100, so calls stays at 1.
    event.add(&stopper, &Counter::attend, 50);
    EXPECT_THROW(event.notify(&sender), ofEventAttendedException);
    EXPECT_EQ(counter.calls, 1);
    event.remove(&stopper, &Counter::attend, 50);
    event.notify(&sender);
    EXPECT_EQ(counter.calls, 2);
}

TEST(ofEventTest, NullListenersAndRecordsAreIgnored) {
    ofEvent<Args> event;
    Letter a{'a'};
    event.add(static_cast<Letter*>(nullptr), &Letter::onEvent, 100);
    event.add(&a, static_cast<void (Letter::*)(Args&)>(nullptr), 100);
    event.add(ofEvent<Args>::FunctionPtr());
    event.remove(ofEvent<Args>::FunctionPtr());
    EXPECT_TRUE(event.empty());
    EXPECT_EQ(notifyTrace(event), "");
}

TEST(ofEventTest, NewListenerListensWhileItLivesAndMayOutliveItsEvent) {
    ofEventListener outliving;
    std::string trace;
    {
        ofEvent<Args> event;
        {
            // a at 10 has already written "a" when this runs at 50, so the lambda appends "a" plus
            // "1".
            ofEventListener l = event.newListener([&](Args& a) { trace += a.trace + "1"; }, 50);
            Letter a{'a'};
            ofAddListener(event, &a, &Letter::onEvent, 10);
            EXPECT_EQ(notifyTrace(event), "a");
            EXPECT_EQ(trace, "a1"); // after the lower priority
            ofRemoveListener(event, &a, &Letter::onEvent, 10);
        }
        EXPECT_TRUE(event.empty());
        outliving = event.newListener([&](Args&) { trace += "2"; });
        ofEvent<void> bare;
        int calls = 0;
        auto v = bare.newListener([&] { ++calls; });
        bare.notify(nullptr);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(event.newListener(nullptr).isListening());
    }
    // The event is destroyed by now, yet the listener reports listening until unsubscribe, which
    // must work without the event.
    EXPECT_TRUE(outliving.isListening());
    outliving.unsubscribe();
    EXPECT_FALSE(outliving.isListening());
}
