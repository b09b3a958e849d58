/*
 * Performs HTTP and HTTPS transfers with libcurl, either on the calling thread or on a small pool
 * of workers. Both routes end in perform(), which fills an ofHttpResponse through libcurl's
 * callbacks; a save wraps it in the atomic file writer. Asynchronous requests pass through the
 * Loader from its queue to its running list and then to its finished list, under one mutex that is
 * released during the transfer itself. Finished responses wait there until deliverURLResponses()
 * takes them and notifies the listeners on its caller's thread. Cancelling sets a flag that the
 * transfer polls, and the worker then drops the response instead of queuing it.
 */
#include "ofURLFileLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "ofFileWriter.h"
#include "ofLog.h"

namespace {

const char* const moduleName = "ofURLFileLoader";

// Asynchronous transfers at once; more wait their turn.
constexpr std::size_t maxWorkers = 4;
constexpr long maxRedirects = 10;

// Atomic because a setter may run on one thread while workers read them. perform() takes each
// value once at its start, so a change does not touch a transfer already running.
std::atomic<long> timeoutMs{30000};
std::atomic<std::size_t> sizeLimit{std::size_t(512) << 20};

// Global initialisation must happen once before any transfer, and several workers may get here
// together, so call_once makes the others wait until the first has finished it.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The lambda takes unsigned char because tolower() is undefined for negative values, which a plain
// char holds for bytes above 127 where char is signed.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One transfer's state, seen by libcurl's callbacks.
struct Transfer {
    // Holds a reference, so the response must outlive the transfer. A null `file` sends the body
    // to memory, and a null `cancelled` means the transfer cannot be cancelled.
    explicit Transfer(ofHttpResponse& response) : response(response) {}
    ofHttpResponse& response;
    std::FILE* file = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    std::size_t limit = 0;
    std::size_t received = 0;
    bool overLimit = false;
    bool writeFailed = false;
    std::string reason;
};

// Called by libcurl for each piece of the body. The two flags record why a piece was refused,
// since libcurl reports both cases as the same write error; perform() reads them to choose its
// message.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // `received` never exceeds `limit`, so this subtraction cannot wrap, whereas adding `bytes` to
    // `received` could. With a limit of 100 and 90 received, a piece of 10 is accepted and one of
    // 11 is refused.
    if (bytes > t.limit - t.received) {
        t.overLimit = true;
        // Anything but `bytes` ends the transfer.
        return 0;
    }
    t.received += bytes;
    if (t.file != nullptr) {
        if (std::fwrite(data, 1, bytes, t.file) != bytes) {
            t.writeFailed = true;
            return 0;
        }
    } else {
        t.response.data.append(data, bytes);
    }
    return bytes;
}

// Called by libcurl once for each header line, status lines and the blank closing line included. A
// line with neither an "HTTP/" start nor a colon is accepted and ignored.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect, or a 100 Continue): only the last one's headers count.
        t.response.headers.clear();
        // The reason is what follows the second space: "HTTP/1.1 404 Not Found" has spaces at 8
        // and 12, which gives "Not Found". HTTP/2 sends no phrase, so the reason is empty then.
        const auto code = line.find(' ');
        const auto phrase = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        t.reason = phrase == std::string::npos ? "" : trimmed(line.substr(phrase + 1));
        return bytes;
    }
    const auto colon = line.find(':');
    // Splits at the first colon, so a value may itself contain colons, as a URL or a time does.
    if (colon != std::string::npos) {
        const std::string name = lowerCase(trimmed(line.substr(0, colon)));
        const std::string value = trimmed(line.substr(colon + 1));
        // emplace() leaves an existing entry alone and returns its position, so a repeated name is
        // extended rather than replaced: "a" and then "b" become "a, b".
        auto [at, added] = t.response.headers.emplace(name, value);
        if (!added) {
            at->second += ", " + value;
        }
        // A body of known length is received without copying it again as it grows.
        if (name == "content-length" && t.file == nullptr) {
            // The length is only a hint for reserving. Text that is no number gives 0 and is
            // skipped, and a length above the limit reserves nothing, so a header cannot ask for
            // more memory than the body may use.
            const unsigned long long length = std::strtoull(value.c_str(), nullptr, 10);
            if (length > 0 && length <= t.limit) {
                t.response.data.reserve(static_cast<std::size_t>(length));
            }
        }
    }
    return bytes;
}

// libcurl calls this regularly, also while no data arrives, so a stalled transfer can be cancelled
// too. A nonzero result ends it with CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    return t.cancelled != nullptr && t.cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// "%g" drops trailing zeros: 30000 ms gives "30" and 1500 ms gives "1.5".
std::string formatSeconds(long ms) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(ms) / 1000);
    return text;
}

// Runs the request to its end; the body goes to `file` when there is one. The response says
// how it went.
void perform(ofHttpResponse& response, std::FILE* file, const std::atomic<bool>* cancelled) {
    initCurl();
    response.status = 0;
    response.error.clear();
    response.data.clear();
    response.headers.clear();
    const std::string& url = response.request.url;
    const std::string scheme = lowerCase(url.substr(0, url.find(':')));
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        response.error = "not an http or https URL";
        return;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = "libcurl could not start a transfer";
        return;
    }
    Transfer transfer(response);
    transfer.file = file;
    transfer.cancelled = cancelled;
    transfer.limit = sizeLimit.load();
    const long timeout = timeoutMs.load();
    // libcurl keeps the pointers to this buffer and to `transfer`, so both must live until
    // curl_easy_cleanup(). It starts empty so that a failure without details can be told apart
    // below.
    char detail[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maxRedirects);
    // The second option applies the same restriction to redirect targets, so a server cannot lead
    // the transfer to another scheme such as file.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not work with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    // Connecting gets at most 10 s of the total: a timeout of 30000 ms gives 10000, one of 5000 ms
    // stays 5000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 10000L));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Refuses a body whose declared length is over the limit before it is received. onBody()
    // counts the bytes for bodies that declare no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this onProgress() would not run and cancelling
    // would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // An HTTP error status is still a completed transfer for libcurl, so a 404 arrives here. Its
    // status and body are kept, and only `error` marks it as failed.
    if (result == CURLE_OK) {
        response.status = static_cast<int>(status);
        if (status >= 400) {
            response.error = std::to_string(status) + (transfer.reason.empty() ? "" : " " + transfer.reason);
        }
        return;
    }
    // Drops a body that was cut off, so a caller does not take part of it for the whole. `status`
    // stays 0 on this path.
    response.data.clear();
    // The callbacks' own flags come first, because libcurl's code for a refused piece would not
    // say which of the two reasons it was.
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            "the response is larger than the size limit of " + std::to_string(transfer.limit) + " bytes";
    } else if (transfer.writeFailed) {
        response.error = "cannot write the body to the file";
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "cancelled";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        response.error = "timed out after " + formatSeconds(timeout) + " s";
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        response.error = "more than " + std::to_string(maxRedirects) + " redirects";
    } else {
        response.error = detail[0] != '\0' ? detail : curl_easy_strerror(result);
    }
}

// A save's body goes through the file writer; a failed transfer or an error status leaves
// the file as it was.
void performSave(ofHttpResponse& response, const std::atomic<bool>* cancelled) {
    std::string writeError;
    // The transfer runs inside the writer's callback, so the body streams straight into the
    // writer's file. Returning false tells the writer that the content is not to be kept.
    const bool written = of::priv::writeFileAtomically(
        ofToDataPath(response.request.saveTo),
        [&](std::FILE* out, std::string& error) {
            perform(response, out, cancelled);
            if (!response.error.empty()) {
                error = response.error;
                return false;
            }
            return true;
        },
        writeError);
    // An error from perform() is kept, as it names the real cause. The writer's own message is
    // used only when the transfer had none, for example when the file could not be opened.
    if (!written && response.error.empty()) {
        response.error = "cannot write " + response.request.saveTo + ": " + writeError;
    }
}

void logFailure(const char* operation, const ofHttpResponse& response) {
    if (!response.error.empty()) {
        ofLogError(moduleName) << operation << "(): " << response.request.url << ": " << response.error;
    }
}

// The flag is shared so that the worker's copy and the one in `running` are the same object:
// remove() sets it through the list while the transfer polls it without the mutex.
struct Job {
    ofHttpRequest request;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

// The asynchronous loader. It is never destroyed: a static's destructor would run while a
// worker may still be in a transfer at exit. ofStopURLLoader() ends the workers.
class Loader {
public:
    int add(ofHttpRequest request) {
        std::lock_guard<std::mutex> lock(mutex);
        request.id = ++lastId;
        queue.push_back(Job{std::move(request)});
        // Starts a worker only when those that exist cannot cover the busy and waiting jobs. With
        // one idle worker and one job queued, 1 < 0 + 1 is false and that worker is reused; if it
        // is busy, 1 < 1 + 1 starts a second.
        if (workers.size() < maxWorkers && workers.size() < busy + queue.size()) {
            workers.emplace_back([this] { work(); });
        }
        wake.notify_one();
        return lastId;
    }

    // A request can be waiting, in transfer or finished, so all three lists are handled under one
    // lock. A running transfer is only flagged here; its worker ends it and finds the id in
    // `removed`.
    void remove(int id) {
        std::lock_guard<std::mutex> lock(mutex);
        queue.erase(
            std::remove_if(queue.begin(), queue.end(), [&](const Job& j) { return j.request.id == id; }),
            queue.end());
        for (Job& job : running) {
            if (job.request.id == id) {
                job.cancelled->store(true);
            }
        }
        finished.erase(std::remove_if(finished.begin(), finished.end(),
                                      [&](const ofHttpResponse& r) { return r.request.id == id; }),
                       finished.end());
        removed.insert(id);
    }

    void removeAll() {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Job& job : queue) {
            removed.insert(job.request.id);
        }
        queue.clear();
        for (Job& job : running) {
            job.cancelled->store(true);
            removed.insert(job.request.id);
        }
        finished.clear();
    }

    // Waits for the workers, which takes until each running transfer has noticed its flag. The
    // threads are moved out first because joining must happen without the mutex: a worker needs it
    // to finish its job.
    void stop() {
        std::vector<std::thread> ending;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            ending.swap(workers);
        }
        // Called after the lock's scope has ended, since it takes the same non-recursive mutex.
        // Cancelling before the joins keeps them from waiting for whole transfers.
        removeAll();
        wake.notify_all();
        for (std::thread& worker : ending) {
            worker.join();
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Reset only after every taken worker has been joined, so each of them has seen it; later
        // requests can then start new ones.
        stopping = false;
        removed.clear();
        busy = 0;
    }

    std::deque<ofHttpResponse> takeFinished() {
        std::deque<ofHttpResponse> taken;
        // Lets a caller that polls every frame skip the mutex while nothing is finished. A
        // response that arrives just after this test is picked up by the next call.
        if (!hasFinished.load(std::memory_order_acquire)) {
            return taken;
        }
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(finished);
        hasFinished.store(false, std::memory_order_relaxed);
        return taken;
    }

private:
    // The mutex is held everywhere in this loop except while waiting and during the transfer.
    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            running.push_back(std::move(queue.front()));
            queue.pop_front();
            ++busy;
            // Copied before unlocking, because other workers may grow or shrink `running`
            // meanwhile and a reference into it would dangle.
            const ofHttpRequest request = running.back().request;
            const std::shared_ptr<std::atomic<bool>> cancelled = running.back().cancelled;
            lock.unlock();

            ofHttpResponse response;
            response.request = request;
            if (request.saveTo.empty()) {
                perform(response, nullptr, cancelled.get());
            } else {
                performSave(response, cancelled.get());
            }

            lock.lock();
            --busy;
            // Searched by id, since the job's position may have changed while the mutex was
            // released.
            running.erase(std::find_if(running.begin(), running.end(),
                                       [&](const Job& j) { return j.request.id == request.id; }));
            // erase() returns 1 when the request was removed during its transfer, and the response
            // is dropped; 0 means that it is still wanted.
            if (removed.erase(request.id) == 0) {
                finished.push_back(std::move(response));
                hasFinished.store(true, std::memory_order_release);
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::vector<Job> running;
    std::deque<ofHttpResponse> finished;
    std::set<int> removed;
    std::vector<std::thread> workers;
    std::size_t busy = 0;
    int lastId = 0;
    bool stopping = false;
    std::atomic<bool> hasFinished{false};
};

Loader& loader() {
    static Loader* const instance = new Loader();
    return *instance;
}

} // namespace

ofHttpResponse ofLoadURL(const std::string& url) {
    ofHttpResponse response;
    response.request.url = url;
    perform(response, nullptr, nullptr);
    logFailure("ofLoadURL", response);
    return response;
}

ofHttpResponse ofSaveURLTo(const std::string& url, const std::string& path) {
    ofHttpResponse response;
    response.request.url = url;
    response.request.saveTo = path;
    performSave(response, nullptr);
    logFailure("ofSaveURLTo", response);
    return response;
}

int ofLoadURLAsync(const std::string& url, const std::string& name) {
    ofHttpRequest request;
    request.url = url;
    request.name = name;
    return loader().add(std::move(request));
}

int ofSaveURLAsync(const std::string& url, const std::string& path) {
    ofHttpRequest request;
    request.url = url;
    request.name = path;
    // Resolved here: the data folder is the sketch's thread's to change.
    request.saveTo = ofToDataPath(path);
    return loader().add(std::move(request));
}

void ofRemoveURLRequest(int id) {
    loader().remove(id);
}

void ofRemoveAllURLRequests() {
    loader().removeAll();
}

void ofStopURLLoader() {
    loader().stop();
}

// Allocated once and not destroyed, so it stays valid for code that still uses it during exit.
ofEvent<ofHttpResponse>& ofURLResponseEvent() {
    static ofEvent<ofHttpResponse>* const event = new ofEvent<ofHttpResponse>();
    return *event;
}

void ofSetURLTimeout(double seconds) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(seconds > 0) || seconds > 86400) {
        ofLogError(moduleName) << "ofSetURLTimeout(): " << seconds << " s is outside 0 to a day, kept "
                               << formatSeconds(timeoutMs.load()) << " s";
        return;
    }
    // libcurl takes a timeout of 0 as no limit, so a tiny value is raised to 1 ms: 0.0004 s would
    // otherwise be cut to 0.
    timeoutMs = std::max(1L, static_cast<long>(seconds * 1000));
}

void ofSetURLSizeLimit(std::size_t bytes) {
    if (bytes == 0) {
        ofLogError(moduleName) << "ofSetURLSizeLimit(): a limit of 0 bytes would refuse every response, kept "
                               << sizeLimit.load();
        return;
    }
    sizeLimit = bytes;
}

void of::priv::deliverURLResponses() {
    // The responses were moved out under the mutex, which is free again here, so a listener may
    // start or remove requests without a deadlock.
    for (ofHttpResponse& response : loader().takeFinished()) {
        logFailure(response.request.saveTo.empty() ? "ofLoadURLAsync" : "ofSaveURLAsync", response);
        try {
            ofURLResponseEvent().notify(nullptr, response);
        } catch (const ofEventAttendedException&) {
            // A listener that took the response stops the rest, as with every event.
        }
    }
}
