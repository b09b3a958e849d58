#pragma once

// A worker thread the runtime's way: subclass, put the work in threadedFunction() (which loops
// while isThreadRunning()), and startThread(). lock()/unlock() guard what the worker shares
// with the main thread; ofThreadChannel carries values from one to the other.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class ofThread {
public:
    ofThread();
    // A thread still running here is stopped and joined, with a warning: by now the subclass is
    // gone, so its threadedFunction must not reach its own members any more. Call
    // waitForThread() in the subclass's destructor instead.
    virtual ~ofThread();
    ofThread(const ofThread&) = delete;
    ofThread& operator=(const ofThread&) = delete;

    // Starts threadedFunction() on a new thread; a warning and nothing else when it is already running.
    void startThread();
    // Asks the thread to end: isThreadRunning() turns false, the thread itself goes on until
    // threadedFunction() returns.
    void stopThread();
    // Waits until threadedFunction() has returned and joins the thread; with stop, asks it to
    // end first. A negative timeout waits as long as it takes. False, with a warning, when the
    // thread has not ended within the timeout (it goes on, and a later wait may join it).
    bool waitForThread(bool stop = true, long timeoutMs = -1);
    // True from startThread() until stopThread() or threadedFunction() returning.
    bool isThreadRunning() const { return running.load(std::memory_order_acquire); }
    // Whether the thread exists and has not been joined.
    bool isThreadStarted() const;

    // The mutex the worker and the main thread share. tryLock waits at most timeoutMs.
    void lock() { mutex.lock(); }
    bool tryLock(long timeoutMs = 0);
    void unlock() { mutex.unlock(); }

    std::thread::id getThreadId() const;
    const std::string& getThreadName() const { return threadName; }
    void setThreadName(const std::string& name) { threadName = name; }

    // Sleeps the calling thread.
    static void sleep(long milliseconds);

protected:
    // The work; an exception that escapes it is logged and ends the thread.
    virtual void threadedFunction() {}

    std::timed_mutex mutex;

private:
    void run();

    std::thread thread;
    std::atomic<bool> running{false};
    // Guards `finished` and the thread object between start, wait and destruction.
    mutable std::mutex stateMutex;
    std::condition_variable finishedChanged;
    bool finished = true;
    std::string threadName;
};

// Values handed from one thread to another, first in first out. Any number of threads may
// send and receive. After close() sends are refused; what was sent before is still received.
template <typename T> class ofThreadChannel {
public:
    ofThreadChannel() = default;
    ofThreadChannel(const ofThreadChannel&) = delete;
    ofThreadChannel& operator=(const ofThreadChannel&) = delete;

    // False when the channel is closed.
    bool send(const T& value) {
        std::lock_guard<std::mutex> guard(mutex);
        if (closed) return false;
        queue.push_back(value);
        hasValue.notify_one();
        return true;
    }
    bool send(T&& value) {
        std::lock_guard<std::mutex> guard(mutex);
        if (closed) return false;
        queue.push_back(std::move(value));
        hasValue.notify_one();
        return true;
    }

    // Waits for a value; false once the channel is closed and empty.
    bool receive(T& value) {
        std::unique_lock<std::mutex> guard(mutex);
        hasValue.wait(guard, [this] { return !queue.empty() || closed; });
        return takeLocked(value);
    }
    // A value if one is there now.
    bool tryReceive(T& value) {
        std::lock_guard<std::mutex> guard(mutex);
        return takeLocked(value);
    }
    // Waits at most timeoutMs (negative counts as 0) for a value.
    bool tryReceive(T& value, std::int64_t timeoutMs) {
        std::unique_lock<std::mutex> guard(mutex);
        hasValue.wait_for(guard, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                          [this] { return !queue.empty() || closed; });
        return takeLocked(value);
    }

    // Wakes every receiver; refuses later sends.
    void close() {
        std::lock_guard<std::mutex> guard(mutex);
        closed = true;
        hasValue.notify_all();
    }
    bool isClosed() const {
        std::lock_guard<std::mutex> guard(mutex);
        return closed;
    }
    bool empty() const {
        std::lock_guard<std::mutex> guard(mutex);
        return queue.empty();
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> guard(mutex);
        return queue.size();
    }

private:
    bool takeLocked(T& value) {
        if (queue.empty()) return false;
        value = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    mutable std::mutex mutex;
    std::condition_variable hasValue;
    std::deque<T> queue;
    bool closed = false;
};
