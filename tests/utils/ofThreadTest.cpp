/*
 * Runs ofThread and ofThreadChannel with real threads and checks what they report. Small
 * subclasses stand for a worker that obeys the stop request, one that ignores it and one that
 * throws; the tests start them, wait with a time limit and then look at the state flags, shared
 * data or captured log. In the channel tests close() is what ends the receiving loops, so it has
 * to come before the joins. Where a test needs a worker to have got going, it watches an atomic
 * instead of sleeping for a fixed time.
 */
#include "ofThread.h"

#include <gtest/gtest.h>

#include "ofTestLogChannel.h"

#include <atomic>
#include <chrono>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

class Counter : public ofThread {
public:
    // Joins here, while the members below still exist. In the base destructor it would be too
    // late: shared and loops would be gone with the worker still writing to them.
    ~Counter() override { waitForThread(true); }
    std::atomic<int> loops{0};
    // Not atomic, so the exact total checked at the end depends on lock() keeping the other thread
    // out.
    int shared = 0;

protected:
    void threadedFunction() override {
        while (isThreadRunning()) {
            lock();
            ++shared;
            unlock();
            // Counted outside the lock and after shared, so loops can be one behind while the
            // thread runs. The two agree only once it has ended.
            ++loops;
            std::this_thread::yield();
        }
    }
};

// Ignores stop requests until released.
class Stubborn : public ofThread {
public:
    std::atomic<bool> release{false};

protected:
    void threadedFunction() override {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

class Thrower : public ofThread {
protected:
    void threadedFunction() override { throw std::runtime_error("disk on fire"); }
};

} // namespace

TEST(ofThreadTest, RunsUntilStoppedAndSharesStateUnderItsLock) {
    Counter counter;
    EXPECT_FALSE(counter.isThreadRunning());
    counter.startThread();
    EXPECT_TRUE(counter.isThreadRunning());
    // Lets the worker get well into its loop, so that the additions below compete with its
    // increments for the lock.
    while (counter.loops < 100)
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        counter.lock();
        counter.shared += 1000;
        counter.unlock();
    }
    // Asks the worker to stop and joins it within 10 seconds. After the join nobody else writes,
    // so shared is read below without the lock.
    EXPECT_TRUE(counter.waitForThread(true, 10000));
    EXPECT_FALSE(counter.isThreadRunning());
    EXPECT_FALSE(counter.isThreadStarted());
    // The worker adds 1 in each loop and this thread adds 100 times 1000: after 5000 loops shared
    // must be 105000. A lost update on either side breaks the equality.
    EXPECT_EQ(counter.shared, counter.loops.load() + 100000);

    // Started again after it ended.
    const int before = counter.loops;
    // Nothing resets loops at a restart, so progress is measured from the value saved before it.
    counter.startThread();
    while (counter.loops < before + 10)
        std::this_thread::yield();
    counter.stopThread();
    // The stop was already requested by stopThread(), so false: this call only joins.
    EXPECT_TRUE(counter.waitForThread(false, 10000));
}

TEST(ofThreadTest, WaitTimesOutOnAThreadThatWillNotEndAndJoinsItLater) {
    ofTestLogCapture log;
    Stubborn stubborn;
    stubborn.setThreadName("stubborn");
    stubborn.startThread();
    stubborn.startThread(); // already running
    // The stop request has no effect on Stubborn's loop, so the 20 ms run out and the thread still
    // counts as started.
    EXPECT_FALSE(stubborn.waitForThread(true, 20));
    EXPECT_TRUE(stubborn.isThreadStarted());
    // Has to come before the next wait, which would otherwise time out as well.
    stubborn.release = true;
    EXPECT_TRUE(stubborn.waitForThread(false, 10000));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "startThread(): thread \"stubborn\" is already running");
    EXPECT_EQ(entries[1].message, "waitForThread(): thread \"stubborn\" did not end within 20 ms");
}

TEST(ofThreadTest, DestroyedWhileRunningIsStoppedAndJoinedWithAWarning) {
    // The worker touches nothing of its object: by the time the base destructor waits, the
    // subclass is gone. It ends when released from another thread while the destructor joins.
    static std::atomic<bool> started{false};
    static std::atomic<bool> release{false};
    static std::atomic<bool> ended{false};
    struct Looper : ofThread {
        void threadedFunction() override {
            started = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        }
    };
    ofTestLogCapture log;
    // Declared outside the block because it must outlive looper, whose destructor waits for what
    // this thread does. It is joined below, since destroying a joinable std::thread calls
    // std::terminate().
    std::thread releaser;
    {
        Looper looper;
        looper.setThreadName("looper");
        looper.startThread();
        // The block may end only after threadedFunction() has been entered. Otherwise the virtual
        // call could come when the Looper part of the object is already destroyed.
        while (!started)
            std::this_thread::yield();
        releaser = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
    }
    EXPECT_TRUE(ended); // joined before the destructor returned
    releaser.join();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_NE(log.entries()[0].message.find("thread \"looper\" still running at destruction"),
              std::string::npos);
}

TEST(ofThreadTest, AnEscapingExceptionIsLoggedAndEndsTheThread) {
    ofTestLogCapture log;
    Thrower thrower;
    thrower.startThread();
    // No stop is requested, so the exception alone has to end the thread. The name in the message
    // below is empty because none was set.
    EXPECT_TRUE(thrower.waitForThread(false, 10000));
    EXPECT_FALSE(thrower.isThreadRunning());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "threadedFunction(): thread \"\" ended by an exception: disk on fire");
}

TEST(ofThreadChannelTest, CarriesEveryValueInOrderBetweenThreads) {
    ofThreadChannel<std::vector<int>> toWorker;
    ofThreadChannel<int> results;
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        // Three receivers share one channel, so which worker takes a job and in what order results
        // arrive is open. That is why only their sum is compared.
        workers.emplace_back([&] {
            std::vector<int> job;
            while (toWorker.receive(job)) {
                results.send(std::accumulate(job.begin(), job.end(), 0));
            }
        });
    }
    int expected = 0;
    for (int i = 0; i < 300; ++i) {
        toWorker.send(std::vector<int>{i, i, 1});
        // A job {i, i, 1} adds up to 2i + 1; for i from 0 to 299 the total is 2 * 44850 + 300 =
        // 90000.
        expected += 2 * i + 1;
    }
    int total = 0;
    for (int i = 0; i < 300; ++i) {
        int value = 0;
        ASSERT_TRUE(results.tryReceive(value, 10000));
        total += value;
    }
    EXPECT_EQ(total, expected);
    // Makes receive() return false in the workers, which ends their loops. Without it the joins
    // would wait forever.
    toWorker.close();
    for (auto& w : workers)
        w.join();
    EXPECT_FALSE(toWorker.send({1}));

    // One producer: its order is kept.
    ofThreadChannel<int> ordered;
    std::thread producer([&] {
        for (int i = 0; i < 1000; ++i)
            ordered.send(i);
        ordered.close();
    });
    int next = 0;
    int value = 0;
    while (ordered.receive(value)) {
        ASSERT_EQ(value, next);
        ++next;
    }
    producer.join();
    EXPECT_EQ(next, 1000);
}

TEST(ofThreadChannelTest, TryReceiveWaitsNoLongerThanAskedAndCloseWakesReceivers) {
    ofThreadChannel<int> channel;
    int value = 0;
    EXPECT_FALSE(channel.tryReceive(value));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(channel.tryReceive(value, 30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    channel.send(7);
    channel.close();
    EXPECT_TRUE(channel.receive(value)); // sent before close, still delivered
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(channel.receive(value));

    ofThreadChannel<int> waiting;
    std::atomic<bool> woke{false};
    std::thread receiver([&] {
        int v = 0;
        // Stores the negated result: true means that receive() gave up because of close(), not
        // that a value came.
        woke = !waiting.receive(v);
    });
    // Gives the receiver time to block in receive(). Should it be slower than that, close() comes
    // first and receive() returns false all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    waiting.close();
    receiver.join();
    EXPECT_TRUE(woke);
}
