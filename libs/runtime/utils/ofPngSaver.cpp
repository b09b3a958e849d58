#include "ofPngSaver.h"

#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "ofLog.h"

namespace {

std::string errnoText(int error) {
    char buffer[256];
    // The GNU form answers a pointer that need not be into the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

// Raised by a worker when a write failed; the main loop's pass reads it
// without reaching the saver, or making it, when nothing failed.
std::atomic<bool> errorsWaiting{false};

class PngSaver {
public:
    void queue(of::priv::PngImage image) {
        std::unique_lock<std::mutex> lock(mutex);
        startWorkersLocked();
        spaceFreed.wait(lock, [&] { return waiting.size() < capacity(); });
        waiting.push_back(std::move(image));
        workAdded.notify_one();
    }

    void finish() {
        std::vector<std::thread> stopping;
        {
            std::unique_lock<std::mutex> lock(mutex);
            allDone.wait(lock, [&] { return waiting.empty() && writing == 0; });
            stopping.swap(workers);
            stop = true;
            workAdded.notify_all();
        }
        for (std::thread& t : stopping) {
            t.join();
        }
        std::lock_guard<std::mutex> lock(mutex);
        stop = false;
    }

    std::vector<unsigned char> takeBuffer(std::size_t size) {
        std::vector<unsigned char> buffer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                buffer = std::move(spare.back());
                spare.pop_back();
            }
        }
        buffer.resize(size);
        return buffer;
    }

    std::vector<std::string> takeErrors() {
        std::vector<std::string> taken;
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(errors);
        errorsWaiting.store(false, std::memory_order_release);
        return taken;
    }

    std::size_t pending() {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting.size() + writing;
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
            workers.emplace_back([this] { work(); });
        }
    }

    void work() {
        // Below the frame loop and the rasteriser's threads: the loop's frame comes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            workAdded.wait(lock, [&] { return stop || !waiting.empty(); });
            if (waiting.empty()) {
                return;
            }
            of::priv::PngImage image = std::move(waiting.front());
            waiting.pop_front();
            ++writing;
            spaceFreed.notify_one();
            lock.unlock();
            std::string error;
            const bool written = of::priv::writePng(image, error);
            lock.lock();
            if (!written) {
                errors.push_back("could not write \"" + image.path + "\": " + error);
                errorsWaiting.store(true, std::memory_order_release);
            }
            // Kept for the next frame, so recording does not map fresh pages every frame.
            if (spare.size() < capacity() + workers.size()) {
                spare.push_back(std::move(image.pixels));
            }
            --writing;
            if (waiting.empty() && writing == 0) {
                allDone.notify_all();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable workAdded;
    std::condition_variable spaceFreed;
    std::condition_variable allDone;
    std::deque<of::priv::PngImage> waiting;
    std::size_t writing = 0;
    bool stop = false;
    std::vector<std::thread> workers;
    std::vector<std::vector<unsigned char>> spare;
    std::vector<std::string> errors;
};

// Never destroyed: writes still run while exit handlers do.
PngSaver& saver() {
    static auto* instance = new PngSaver();
    return *instance;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<unsigned char> of::priv::takePixelBuffer(std::size_t size) {
    return saver().takeBuffer(size);
}

void of::priv::queuePngWrite(PngImage image) {
    saver().queue(std::move(image));
}

void of::priv::finishPngWrites() {
    saver().finish();
    reportPngWriteErrors();
}

void of::priv::reportPngWriteErrors() {
    if (!errorsWaiting.load(std::memory_order_acquire)) {
        return;
    }
    for (const std::string& error : saver().takeErrors()) {
        ofLogError("ofPngSaver") << error;
    }
}

std::size_t of::priv::pendingPngWrites() {
    return saver().pending();
}

bool of::priv::writePng(const PngImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
        error =
            "no pixels to write (" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
        return false;
    }
    FILE* file = std::fopen(image.path.c_str(), "wb");
    if (!file) {
        error = errnoText(errno);
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Bigger files, a fraction of the time: the frames are to be written while the loop runs.
    png.flags = PNG_IMAGE_FLAG_FAST;
    const bool encoded =
        png_image_write_to_stdio(&png, file, 0, image.pixels.data(), image.width * 3, nullptr) != 0;
    if (!encoded) {
        error = png.message[0] ? png.message : "the PNG encoder failed";
    }
    // A full disk shows only when the buffered bytes go out.
    const bool flushed = std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (encoded && !(flushed && closed)) {
        error = errnoText(flushed ? errno : flushError);
    }
    if (encoded && flushed && closed) {
        return true;
    }
    // A cut-short file is removed; a device or a pipe is left alone.
    if (isRegularFile(image.path)) {
        std::remove(image.path.c_str());
    }
    return false;
}
