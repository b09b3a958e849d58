/*
 * Binds a UDP socket, decodes the OSC datagrams that reach it and hands the messages out one at a
 * time. The worker's loop and the sketch's calls share one state object: either side may drain the
 * socket into the queue, under its mutex, and an atomic time stamp tells the worker when to keep
 * out of the way. The worker logs nothing itself; it leaves notes that a later call on the
 * sketch's side prints. setup() builds a fresh state before it starts the thread, and stop() joins
 * the thread before it replaces that state.
 */
#include "ofOscReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofLog.h"
#include "ofOscPacket.h"

namespace {

const char* const moduleName = "ofOscReceiver";

// What the socket asks for; a burst of small messages costs about a kilobyte each in it.
constexpr int wantedReceiveBuffer = 4 << 20;
// Messages left unread beyond this are dropped, oldest first.
constexpr std::size_t queueLimit = 1 << 16;
// Worker notes kept for the sketch's thread to log; more are only counted.
constexpr std::size_t noteLimit = 64;
constexpr int batch = 16;
// How recent a read of the sketch's thread keeps the worker aside.
constexpr std::int64_t ownReadNanos = 2000000;

// The sketch's thread waits for the worker this way: the worker holds the mutex for a few
// microseconds at a time, and sleeping in the kernel and being woken would take longer.
std::unique_lock<std::mutex> lockSpinning(std::mutex& mutex) {
    for (int i = 0; i < 4096; ++i) {
        if (mutex.try_lock()) {
            return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
        }
        __builtin_ia32_pause();
    }
    return std::unique_lock<std::mutex>(mutex);
}

// Gives the sender's address as text and its port in host byte order. For a family other than
// these two the text is empty and `port` keeps the value it came in with.
std::string hostOf(const sockaddr_storage& from, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(from);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (from.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(from);
        port = ntohs(v6.sin6_port);
        // An IPv4 sender reaches the dual-stack socket as a mapped IPv6 address, with the IPv4 one
        // in bytes 12 to 15. Printing those alone gives the same text whichever kind of socket
        // received it.
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
            inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof(text));
        } else {
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        }
    }
    return text;
}

} // namespace

namespace of {
namespace priv {

struct OscReceiverState {
    // -1 means not listening. This and the next three are set before the worker starts and stay
    // unchanged while it runs, so they are read without the mutex.
    int socketFd = -1;
    int wakeFd = -1;
    int port = 0;
    int receiveBuffer = 0;
    std::thread worker;

    // Everything below is the mutex's. Reads of the socket happen under it too, by the worker
    // or by the sketch's thread finding the queue empty, so messages queue in arrival order.
    std::mutex mutex;
    std::deque<ofOscMessage> queue;
    std::vector<std::string> notes;
    std::size_t notesLost = 0;
    std::size_t dropped = 0;
    bool droppingReported = false;
    std::vector<std::vector<char>> buffers;
    std::vector<mmsghdr> headers;
    std::vector<iovec> vectors;
    std::vector<sockaddr_storage> senders;
    std::string error;
    std::atomic<bool> hasNotes{false};
    // When the sketch's thread last read the socket itself, in steady-clock nanoseconds.
    std::atomic<std::int64_t> lastOwnRead{0};

    // To be called with the mutex held. Of 70 bad packets between two reports, 64 are kept as text
    // and 6 are counted, so a flood of them cannot grow the memory without limit.
    void note(std::string text) {
        if (notes.size() < noteLimit) {
            notes.push_back(std::move(text));
        } else {
            ++notesLost;
        }
        hasNotes.store(true, std::memory_order_release);
    }

    // Takes every datagram waiting on the socket into the queue; with the mutex held.
    void readWaiting() {
        if (buffers.empty()) {
            // 65536 bytes is more than a UDP payload can be, so no datagram is cut short. The 16
            // buffers, 1 MiB in all, are kept for later reads.
            buffers.assign(batch, std::vector<char>(65536));
            headers.resize(batch);
            vectors.resize(batch);
            senders.resize(batch);
        }
        for (;;) {
            for (int i = 0; i < batch; ++i) {
                vectors[i] = {buffers[i].data(), buffers[i].size()};
                // Refilled each round: the kernel overwrites the name length with the size of the
                // address it stored, and the next call would take that as the room available.
                headers[i] = {};
                headers[i].msg_hdr.msg_iov = &vectors[i];
                headers[i].msg_hdr.msg_iovlen = 1;
                headers[i].msg_hdr.msg_name = &senders[i];
                headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
            }
            // MSG_DONTWAIT matters because the mutex is held: with nothing waiting the call
            // returns -1 at once instead of blocking both threads.
            const int count = ::recvmmsg(socketFd, headers.data(), batch, MSG_DONTWAIT, nullptr);
            if (count <= 0) {
                return;
            }
            for (int i = 0; i < count; ++i) {
                int fromPort = 0;
                const std::string from = hostOf(senders[i], fromPort);
                std::vector<ofOscMessage> decoded;
                // A packet that fails to decode is dropped whole, with any messages already
                // decoded from it; the rest of the batch is still handled.
                if (!decodeOscPacket(buffers[i].data(), headers[i].msg_len, decoded, error)) {
                    note("dropped a malformed packet of " + std::to_string(headers[i].msg_len) +
                         " bytes from " + from + ":" + std::to_string(fromPort) + ": " + error);
                    continue;
                }
                for (ofOscMessage& message : decoded) {
                    message.setRemoteEndpoint(from, fromPort);
                    queue.push_back(std::move(message));
                }
            }
            // Trimmed after each batch, as one datagram can add several messages. With 65540
            // queued, the four oldest go and `dropped` rises by 4.
            while (queue.size() > queueLimit) {
                queue.pop_front();
                ++dropped;
                if (!droppingReported) {
                    hasNotes.store(true, std::memory_order_release);
                }
            }
            // A batch that is not full means the socket had run dry: 40 waiting datagrams come as
            // 16, 16 and 8, and the third round returns.
            if (count < batch) {
                return;
            }
        }
    }

    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The sketch's thread, finding nothing queued, reads what the socket holds itself: it need
    // not wait for the worker to wake. With the mutex held.
    void readOwnIfEmpty() {
        // The time is noted for an empty queue alone: a sketch working through a backlog does not
        // touch the socket, so the worker has to go on reading it.
        if (queue.empty()) {
            readWaiting();
            lastOwnRead.store(now(), std::memory_order_relaxed);
        }
    }

    // The worker's loop. A write to wakeFd ends it; the event is never read back, so it stays
    // visible to whichever of the two polls looks next.
    void run() {
        pollfd fds[2] = {{socketFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        for (;;) {
            // While the sketch's thread reads the socket itself (it waits for replies), the
            // worker stands aside instead of waking for each datagram and taking the mutex.
            if (now() - lastOwnRead.load(std::memory_order_relaxed) < ownReadNanos) {
                pollfd wake{wakeFd, POLLIN, 0};
                // Waits up to 2 ms on the wake-up alone, so stop() still ends the worker promptly;
                // then the age of the last read is checked again.
                if (::poll(&wake, 1, 2) > 0) {
                    return;
                }
                continue;
            }
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                std::lock_guard<std::mutex> lock(mutex);
                note(std::string("poll() failed, no more messages: ") + std::strerror(errno));
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            std::lock_guard<std::mutex> lock(mutex);
            readWaiting();
        }
    }
};

} // namespace priv
} // namespace of

ofOscReceiver::ofOscReceiver() : state(std::make_unique<of::priv::OscReceiverState>()) {}

ofOscReceiver::~ofOscReceiver() {
    stop();
}

// Whatever was open is stopped first, so after a failure the receiver is not listening, even if it
// was before the call.
bool ofOscReceiver::setup(int port) {
    stop();
    if (port < 0 || port > 65535) {
        ofLogError(moduleName) << "setup(): port " << port << " is outside 0 to 65535";
        return false;
    }
    // One socket for IPv4 and IPv6 where the system has IPv6, IPv4 alone elsewhere.
    int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int bound = -1;
    if (fd >= 0) {
        const int off = 0;
        // Turned off explicitly, as the system's default may be on, which would shut IPv4 senders
        // out.
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(static_cast<std::uint16_t>(port));
        bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
        if (bound < 0 && errno == EADDRINUSE) {
            ofLogError(moduleName) << "setup(): cannot listen on port " << port << ": "
                                   << std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    if (bound < 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            ofLogError(moduleName) << "setup(): cannot open a socket for port " << port << ": "
                                   << std::strerror(errno);
            return false;
        }
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(any)) < 0) {
            ofLogError(moduleName) << "setup(): cannot listen on port " << port << ": "
                                   << std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    // The forced size needs CAP_NET_ADMIN; without it the system's cap applies.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wantedReceiveBuffer, sizeof(wantedReceiveBuffer)) != 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wantedReceiveBuffer, sizeof(wantedReceiveBuffer));
    }
    // Linux doubles the size it was asked for. A cap of 212992 bytes reads back as 425984, under
    // the 4194304 wanted, and is logged; a full grant reads back as 8388608.
    int granted = 0;
    socklen_t grantedSize = sizeof(granted);
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &grantedSize);
    // The kernel reports twice what it counts against the buffer.
    if (granted < wantedReceiveBuffer) {
        ofLogVerbose(moduleName)
            << "setup(): port " << port << " has a receive buffer of " << granted
            << " bytes (net.core.rmem_max caps it); a burst larger than that may be lost";
    }
    sockaddr_storage local{};
    socklen_t localSize = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize);
    int localPort = port;
    hostOf(local, localPort);

    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ofLogError(moduleName) << "setup(): cannot make the worker's wake-up for port " << port << ": "
                               << std::strerror(errno);
        ::close(fd);
        return false;
    }
    state = std::make_unique<of::priv::OscReceiverState>();
    state->socketFd = fd;
    state->wakeFd = wake;
    state->port = localPort;
    state->receiveBuffer = granted;
    // The thread gets a plain pointer, which stays valid because stop() joins the worker before
    // the state is replaced.
    of::priv::OscReceiverState* running = state.get();
    state->worker = std::thread([running] { running->run(); });
    return true;
}

// Does nothing when not listening. It replaces the state without a lock, so no other call on this
// receiver may run on another thread meanwhile.
void ofOscReceiver::stop() {
    if (!state || state->socketFd < 0) {
        return;
    }
    // The order counts: wake, join, then report, so that the worker's last notes are printed, and
    // close the descriptors once no poll uses them.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(state->wakeFd, &one, sizeof(one));
    if (state->worker.joinable()) {
        state->worker.join();
    }
    reportFromWorker();
    ::close(state->socketFd);
    ::close(state->wakeFd);
    state = std::make_unique<of::priv::OscReceiverState>();
}

bool ofOscReceiver::isListening() const {
    return state && state->socketFd >= 0;
}

int ofOscReceiver::getPort() const {
    return state ? state->port : 0;
}

int ofOscReceiver::getReceiveBufferSize() const {
    return state ? state->receiveBuffer : 0;
}

std::size_t ofOscReceiver::getDroppedCount() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->dropped;
}

// The mutex is held just for the swap, so slow logging does not hold up the worker. Callers must
// not hold it already, since it is not recursive.
void ofOscReceiver::reportFromWorker() {
    if (!state->hasNotes.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::string> notes;
    std::size_t lost = 0;
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        notes.swap(state->notes);
        lost = state->notesLost;
        state->notesLost = 0;
        // Cleared under the same mutex as note() runs under, so a note added after the swap raises
        // the flag again and is not missed.
        state->hasNotes.store(false, std::memory_order_relaxed);
        if (state->dropped > 0 && !state->droppingReported) {
            dropped = state->dropped;
            state->droppingReported = true;
        }
    }
    for (const std::string& note : notes) {
        ofLogVerbose(moduleName) << "port " << state->port << ": " << note;
    }
    if (lost > 0) {
        ofLogVerbose(moduleName) << "port " << state->port << ": " << lost
                                 << " more malformed packets dropped";
    }
    if (dropped > 0) {
        ofLogWarning(moduleName) << "port " << state->port << ": " << dropped
                                 << " messages left unread beyond " << queueLimit
                                 << " were dropped, oldest first; read them every frame";
    }
}

bool ofOscReceiver::hasWaitingMessages() {
    reportFromWorker();
    if (state->socketFd < 0) {
        return false;
    }
    const auto lock = lockSpinning(state->mutex);
    state->readOwnIfEmpty();
    return !state->queue.empty();
}

// Waits on the socket rather than on the worker. Waking up does not promise a message: a malformed
// packet leaves the queue empty, and the loop goes on with the time left. A timeout of 0 or less
// makes one check and returns.
bool ofOscReceiver::waitForMessage(int timeoutMs) {
    if (hasWaitingMessages()) {
        return true;
    }
    if (state->socketFd < 0) {
        return false;
    }
    using of::priv::OscReceiverState;
    const std::int64_t deadline = OscReceiverState::now() + std::int64_t(std::max(timeoutMs, 0)) * 1000000;
    for (;;) {
        const std::int64_t left = deadline - OscReceiverState::now();
        if (left <= 0) {
            return false;
        }
        // The kernel wakes this thread itself; the worker stands aside while it waits.
        state->lastOwnRead.store(deadline, std::memory_order_relaxed);
        pollfd readable{state->socketFd, POLLIN, 0};
        // The deadline stored above lies in the future, so the worker sees a negative age, below
        // its 2 ms limit, for the whole wait. The timeout is rounded up: 1.2 ms left waits 2, and
        // 0.3 ms waits 1 instead of 0, which would spin.
        const int ready = ::poll(&readable, 1, static_cast<int>((left + 999999) / 1000000));
        state->lastOwnRead.store(OscReceiverState::now(), std::memory_order_relaxed);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (hasWaitingMessages()) {
            return true;
        }
    }
}

bool ofOscReceiver::getNextMessage(ofOscMessage& message) {
    reportFromWorker();
    if (state->socketFd < 0) {
        return false;
    }
    const auto lock = lockSpinning(state->mutex);
    state->readOwnIfEmpty();
    if (state->queue.empty()) {
        return false;
    }
    message = std::move(state->queue.front());
    state->queue.pop_front();
    return true;
}
