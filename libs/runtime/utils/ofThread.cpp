/*
 * Runs threadedFunction() on a std::thread and tracks it with two flags. The atomic running flag
 * is what the worker polls, while finished, kept under stateMutex, says the work has returned and
 * just the join is left. startThread() sets up both, run() flips both and wakes waiters, and
 * waitForThread(), the destructor or a restart joins.
 */
#include "ofThread.h"

#include "ofLog.h"

#include <exception>

namespace {
const char* const moduleName = "ofThread";
}

ofThread::ofThread() = default;

ofThread::~ofThread() {
    std::unique_lock<std::mutex> guard(stateMutex);
    if (!thread.joinable()) return;
    if (!finished) {
        ofLogWarning(moduleName) << "~ofThread(): thread \"" << threadName
                                 << "\" still running at destruction, stopping and joining it; call "
                                    "waitForThread() in the subclass's destructor";
    }
    running.store(false, std::memory_order_release);
    // run() needs stateMutex to record its end, so joining with it held would deadlock.
    guard.unlock();
    thread.join();
}

void ofThread::startThread() {
    std::unique_lock<std::mutex> guard(stateMutex);
    if (thread.joinable()) {
        if (!finished) {
            ofLogWarning(moduleName) << "startThread(): thread \"" << threadName << "\" is already running";
            return;
        }
        // Ended but not joined yet: the join is immediate.
        thread.join();
    }
    // Both flags are set before the thread exists, so the worker's first isThreadRunning() check
    // does not see the previous run's false.
    finished = false;
    running.store(true, std::memory_order_release);
    thread = std::thread([this] { run(); });
}

void ofThread::run() {
    try {
        threadedFunction();
    } catch (const std::exception& e) {
        ofLogError(moduleName) << "threadedFunction(): thread \"" << threadName
                               << "\" ended by an exception: " << e.what();
    } catch (...) {
        ofLogError(moduleName) << "threadedFunction(): thread \"" << threadName << "\" ended by an exception";
    }
    // Cleared before finished is set: until then startThread() refuses a restart, so this store
    // cannot wipe out a new run's true.
    running.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> guard(stateMutex);
    finished = true;
    finishedChanged.notify_all();
}

void ofThread::stopThread() {
    running.store(false, std::memory_order_release);
}

bool ofThread::waitForThread(bool stop, long timeoutMs) {
    std::unique_lock<std::mutex> guard(stateMutex);
    if (!thread.joinable()) return true;
    // finished turns true after threadedFunction() returns, so a worker waiting here would block
    // itself. The stop request is not applied either.
    if (thread.get_id() == std::this_thread::get_id()) {
        ofLogError(moduleName) << "waitForThread(): thread \"" << threadName << "\" cannot wait for itself";
        return false;
    }
    if (stop) running.store(false, std::memory_order_release);
    if (timeoutMs < 0) {
        // The predicate covers a worker that ended before the wait began, as well as spurious
        // wake-ups.
        finishedChanged.wait(guard, [this] { return finished; });
    } else if (!finishedChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                         [this] { return finished; })) {
        ofLogWarning(moduleName) << "waitForThread(): thread \"" << threadName << "\" did not end within "
                                 << timeoutMs << " ms";
        return false;
    }
    std::thread ended = std::move(thread);
    guard.unlock();
    ended.join();
    return true;
}

bool ofThread::isThreadStarted() const {
    std::lock_guard<std::mutex> guard(stateMutex);
    return thread.joinable();
}

bool ofThread::tryLock(long timeoutMs) {
    // Zero or a negative timeout makes one attempt without waiting.
    if (timeoutMs <= 0) return mutex.try_lock();
    return mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

std::thread::id ofThread::getThreadId() const {
    std::lock_guard<std::mutex> guard(stateMutex);
    return thread.get_id();
}

void ofThread::sleep(long milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
