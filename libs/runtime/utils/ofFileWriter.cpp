#include "ofFileWriter.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofFileWriter";

std::string errnoText(int error) {
    char buffer[256];
    // The GNU form answers a pointer that need not be into the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder's entries on the disk. File systems that cannot sync a folder (EINVAL) keep them as they may.
bool syncFolder(const std::string& folder, std::string& error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "the file is written, but its folder could not be opened to sync it: " + errnoText(errno);
        return false;
    }
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    if (!synced) {
        error = "the file is written, but its folder could not be synced: " + errnoText(errno);
    }
    close(fd);
    return synced;
}

// Where the bytes really go: a symbolic link is written through, as opening it would.
bool resolveTarget(const std::string& path, std::string& target, mode_t& keptMode, std::string& error) {
    target = path;
    keptMode = 0;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) {
            error = "a symbolic link that leads nowhere (" + errnoText(errno) + ")";
            return false;
        }
        target = real;
        std::free(real);
    }
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = errnoText(EISDIR);
            return false;
        }
        // Renaming over a device or a FIFO would replace it, and opening one may block.
        if (!S_ISREG(info.st_mode)) {
            error = "not a regular file (" + kindOf(info.st_mode) + ")";
            return false;
        }
        keptMode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = errnoText(errno);
        return false;
    }
    return true;
}

std::atomic<unsigned long> tempCounter{0};

// Raised by a worker when a write failed; the main loop's pass reads it without reaching
// the writer, or making it, when nothing failed.
std::atomic<bool> errorsWaiting{false};

struct Job {
    std::string path;
    of::priv::FileEncoder encode;
    std::shared_ptr<of::priv::FileWriteGroup> group;
};

} // namespace

namespace of {
namespace priv {

// The workers, their queue and what they report. Never destroyed: writes still run while
// exit handlers do.
class FileWriter {
public:
    static FileWriter& instance() {
        static auto* writer = new FileWriter();
        return *writer;
    }

    void queue(Job job) {
        std::unique_lock<std::mutex> lock(mutex);
        startWorkersLocked();
        spaceFreed.wait(lock, [&] { return waiting.size() < capacity(); });
        waiting.push_back(std::move(job));
        workAdded.notify_one();
    }

    bool finish(std::chrono::milliseconds stallLimit) {
        std::vector<std::thread> stopping;
        std::vector<std::string> abandoned;
        {
            std::unique_lock<std::mutex> lock(mutex);
            std::uint64_t seen = finished;
            auto deadline = std::chrono::steady_clock::now() + stallLimit;
            while (!(waiting.empty() && busy.empty())) {
                const bool timedOut = allDone.wait_until(lock, deadline) == std::cv_status::timeout;
                if (finished != seen) {
                    seen = finished;
                    deadline = std::chrono::steady_clock::now() + stallLimit;
                } else if (timedOut) {
                    break;
                }
            }
            if (!(waiting.empty() && busy.empty())) {
                abandoned.assign(busy.begin(), busy.end());
                for (const Job& job : waiting) {
                    abandoned.push_back(job.path);
                }
                waiting.clear();
                spaceFreed.notify_all();
                // The stuck workers cannot be joined; the next write starts new ones.
                for (std::thread& worker : workers) {
                    worker.detach();
                }
                workers.clear();
            }
            stopping.swap(workers);
            ++generation;
            workAdded.notify_all();
        }
        for (std::thread& worker : stopping) {
            worker.join();
        }
        report();
        if (!abandoned.empty()) {
            std::string names;
            for (const std::string& path : abandoned) {
                names += " \"" + path + "\"";
            }
            ofLogError(moduleName) << "finishFileWrites(): no write finished for " << stallLimit.count()
                                   << " ms; giving up on " << abandoned.size() << ", not written:" << names;
        }
        return abandoned.empty();
    }

    void report() {
        std::vector<std::string> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken.swap(errors);
            errorsWaiting.store(false, std::memory_order_release);
        }
        for (const std::string& error : taken) {
            ofLogError(moduleName) << error;
        }
    }

    std::size_t pending() {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting.size() + busy.size();
    }

private:
    // Enough workers to keep up with a frame loop that records, and some left for it.
    // Counted once: asking the system for its cores reads a file, and this is asked per frame.
    static std::size_t workerCount() {
        static const std::size_t count =
            std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
        return count;
    }

    std::size_t capacity() const { return 2 * workerCount(); }

    void startWorkersLocked() {
        while (workers.size() < workerCount()) {
            workers.emplace_back([this, born = generation] { work(born); });
        }
    }

    // The first waiting job whose path no worker is writing: writes to one path stay in order.
    std::deque<Job>::iterator nextJobLocked() {
        return std::find_if(waiting.begin(), waiting.end(),
                            [&](const Job& job) { return busy.count(job.path) == 0; });
    }

    void work(std::uint64_t born) {
        // Below the frame loop and the rasteriser's threads: the loop's frame comes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            std::deque<Job>::iterator next;
            workAdded.wait(lock, [&] {
                next = nextJobLocked();
                return generation != born || next != waiting.end();
            });
            if (generation != born && next == waiting.end()) {
                return;
            }
            Job job = std::move(*next);
            waiting.erase(next);
            busy.insert(job.path);
            spaceFreed.notify_one();
            lock.unlock();
            std::string error;
            const bool written = writeFileAtomically(job.path, job.encode, error);
            // The encoder's captures (the pixels) go before the lock is taken again.
            job.encode = nullptr;
            lock.lock();
            if (!written) {
                recordFailureLocked(job, error);
            }
            busy.erase(job.path);
            ++finished;
            // A job for this path may wait behind the one just done.
            workAdded.notify_all();
            allDone.notify_all();
        }
    }

    void recordFailureLocked(const Job& job, const std::string& error) {
        const std::string text = "could not write \"" + job.path + "\": " + error;
        if (!job.group) {
            errors.push_back(text);
        } else if (!job.group->failedFlag.exchange(true, std::memory_order_acq_rel)) {
            errors.push_back(text + "; " + job.group->consequence);
        } else {
            return;
        }
        errorsWaiting.store(true, std::memory_order_release);
    }

    std::mutex mutex;
    std::condition_variable workAdded;
    std::condition_variable spaceFreed;
    std::condition_variable allDone;
    std::deque<Job> waiting;
    // Paths being written now.
    std::set<std::string> busy;
    std::uint64_t finished = 0;
    // Workers end when it moves on past the one they were started in.
    std::uint64_t generation = 0;
    std::vector<std::thread> workers;
    std::vector<std::string> errors;
};

bool writeFileAtomically(const std::string& path, const FileEncoder& encode, std::string& error) {
    std::string target;
    mode_t keptMode = 0;
    if (!resolveTarget(path, target, keptMode, error)) {
        return false;
    }
    // Hidden, beside the target so the rename stays on one file system, and short enough
    // for any target name.
    const std::string temp = folderOf(target) + "/." + nameOf(target).substr(0, 160) + "." +
                             std::to_string(getpid()) + "-" + std::to_string(tempCounter++) + ".part";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errnoText(errno);
        return false;
    }
    if (keptMode != 0) {
        fchmod(fd, keptMode);
    }
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        error = errnoText(errno);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    errno = 0;
    const bool encoded = encode(out, error);
    // The encoder's own message for a failed write ("Write Error") hides the reason.
    int writeError = std::ferror(out) ? errno : 0;
    // A full disk may show only when the buffered bytes go out.
    if (std::fflush(out) != 0 && writeError == 0) {
        writeError = errno;
    }
    // On the disk before the rename: after a power loss the target is the old file or the whole new
    // one, never an empty or partial one.
    if (writeError == 0 && encoded && fsync(fd) != 0) {
        writeError = errno;
    }
    if (std::fclose(out) != 0 && writeError == 0) {
        writeError = errno;
    }
    if (writeError != 0) {
        error = errnoText(writeError);
    } else if (!encoded && error.empty()) {
        error = "the encoder failed";
    }
    if (!encoded || writeError != 0) {
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        error = errnoText(errno);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder.
    return syncFolder(folderOf(target), error);
}

void queueFileWrite(std::string path, FileEncoder encode, std::shared_ptr<FileWriteGroup> group) {
    FileWriter::instance().queue(Job{std::move(path), std::move(encode), std::move(group)});
}

bool finishFileWrites(std::chrono::milliseconds stallLimit) {
    return FileWriter::instance().finish(stallLimit);
}

void reportFileWriteErrors() {
    if (errorsWaiting.load(std::memory_order_acquire)) {
        FileWriter::instance().report();
    }
}

std::size_t pendingFileWrites() {
    return FileWriter::instance().pending();
}

} // namespace priv
} // namespace of
