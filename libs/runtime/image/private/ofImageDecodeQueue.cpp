/*
 * Runs image loads on at most two background threads, fed from one queue that is built on first
 * use. decodeAsync creates the job object, returns it to the caller and queues a closure that
 * refers to it weakly; a worker later loads into that object and sets its done flag. One mutex
 * guards the job list, the busy count and the stop flag, and it is released while a job runs.
 */
#include "ofImageDecodeQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ofImageFiles.h"

namespace {

class DecodeQueue {
public:
    // Jobs still queued are run before the join returns, since a worker leaves only when the list
    // is empty. The flag is set under the mutex so that a worker about to sleep cannot miss the
    // wake-up.
    ~DecodeQueue() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    void push(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
            // Two workers: decoding is CPU-bound, and the drawing thread needs a core of its own.
            const std::size_t wanted =
                std::min<std::size_t>(2, std::max(1u, std::thread::hardware_concurrency() / 2));
            // A thread is added only when the work outnumbers the threads: one busy worker and one
            // queued job give 1 + 1 > 1, so a second starts if `wanted` is 2.
            if (workers.size() < wanted && busy + jobs.size() > workers.size()) {
                workers.emplace_back([this] { run(); });
            }
        }
        wake.notify_one();
    }

    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return jobs.empty() && busy == 0; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) {
                return;
            }
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // Counted under the same lock as the removal, so waitIdle cannot take a job that has
            // left the list for a finished one.
            ++busy;
            lock.unlock();
            job();
            lock.lock();
            --busy;
            if (jobs.empty() && busy == 0) {
                idle.notify_all();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> workers;
    std::size_t busy = 0;
    bool stopping = false;
};

DecodeQueue& queue() {
    static DecodeQueue instance;
    return instance;
}

} // namespace

template <typename T>
std::shared_ptr<of::priv::AsyncDecode<T>> of::priv::decodeAsync(const std::string& path) {
    auto job = std::make_shared<AsyncDecode<T>>();
    job->path = path;
    std::weak_ptr<AsyncDecode<T>> weak = job;
    queue().push([weak] {
        // Holding a shared pointer keeps the object alive through the decode, even if the caller
        // drops it midway.
        std::shared_ptr<AsyncDecode<T>> target = weak.lock();
        if (!target) {
            return;
        }
        target->ok = loadImage(target->pixels, target->path, target->error);
        // Must stay last: a reader that sees true with an acquire load also sees ok, pixels and
        // error.
        target->done.store(true, std::memory_order_release);
    });
    return job;
}

void of::priv::waitForAsyncDecodes() {
    queue().waitIdle();
}

template std::shared_ptr<of::priv::AsyncDecode<unsigned char>> of::priv::decodeAsync(const std::string&);
template std::shared_ptr<of::priv::AsyncDecode<unsigned short>> of::priv::decodeAsync(const std::string&);
template std::shared_ptr<of::priv::AsyncDecode<float>> of::priv::decodeAsync(const std::string&);
