// OSC on the loopback. Round trips: a message goes to a plain UDP echo and back, one at a time,
// through the runtime's sender and receiver (whose worker hands the reply to this thread) and
// through liblo alone (lo_send_message and a blocking lo_server_recv); messages per second,
// the best of interleaved repetitions. Both sides wait for the reply in the kernel
// (waitForMessage, lo_server_recv). Then bursts of 1 000 messages into an unread receiver,
// on an idle machine and with every core busy: how many are lost.
#include <arpa/inet.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "ofAppRunner.h"
#include "ofOscReceiver.h"
#include "ofOscSender.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int roundTrips = 20000;
constexpr int repetitions = 5;

// Sends every datagram it gets to 127.0.0.1:replyPort, untouched.
class Echo {
public:
    explicit Echo(int replyPort) : replyPort(replyPort) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { run(); });
    }
    ~Echo() {
        ::shutdown(fd, SHUT_RDWR);
        stop = true;
        // A datagram to itself wakes the blocking receive.
        const int poke = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        self.sin_port = htons(static_cast<uint16_t>(port));
        ::sendto(poke, "x", 1, 0, reinterpret_cast<const sockaddr*>(&self), sizeof(self));
        ::close(poke);
        thread.join();
        ::close(fd);
    }
    int port = 0;

private:
    void run() {
        char buffer[2048];
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(replyPort));
        while (!stop) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n > 1) {
                ::sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof(to));
            }
        }
    }
    int fd = -1;
    int replyPort;
    std::atomic<bool> stop{false};
    std::thread thread;
};

double runtimeRoundTrips() {
    ofOscReceiver receiver;
    receiver.setup(0);
    Echo echo(receiver.getPort());
    ofOscSender sender;
    sender.setup("127.0.0.1", echo.port);
    ofOscMessage reply;
    const auto start = Clock::now();
    for (int i = 0; i < roundTrips; ++i) {
        ofOscMessage message("/ping");
        message.addIntArg(i).addFloatArg(0.5f * static_cast<float>(i));
        sender.sendMessage(message);
        while (!receiver.getNextMessage(reply)) {
            receiver.waitForMessage(1000);
        }
        if (reply.getArgAsInt(0) != i) {
            std::fprintf(stderr, "bench_osc: reply %d for %d\n", reply.getArgAsInt(0), i);
        }
    }
    return roundTrips / std::chrono::duration<double>(Clock::now() - start).count();
}

int lastReply = -1;
int onPing(const char*, const char*, lo_arg** argv, int, lo_message, void*) {
    lastReply = argv[0]->i;
    return 0;
}

double libloRoundTrips() {
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    lo_server_add_method(server, "/ping", "if", onPing, nullptr);
    Echo echo(lo_server_get_port(server));
    const std::string port = std::to_string(echo.port);
    lo_address to = lo_address_new("127.0.0.1", port.c_str());
    const auto start = Clock::now();
    for (int i = 0; i < roundTrips; ++i) {
        lo_message message = lo_message_new();
        lo_message_add_int32(message, i);
        lo_message_add_float(message, 0.5f * static_cast<float>(i));
        lo_send_message(to, "/ping", message);
        lo_message_free(message);
        lo_server_recv(server);
        if (lastReply != i) {
            std::fprintf(stderr, "bench_osc: liblo reply %d for %d\n", lastReply, i);
        }
    }
    const double rate = roundTrips / std::chrono::duration<double>(Clock::now() - start).count();
    lo_address_free(to);
    lo_server_free(server);
    return rate;
}

// A burst of 1 000 into a receiver nobody reads until it is over; the count that arrived.
int burst() {
    ofOscReceiver receiver;
    receiver.setup(0);
    ofOscSender sender;
    sender.setup("127.0.0.1", receiver.getPort());
    for (int i = 0; i < 1000; ++i) {
        ofOscMessage message("/burst");
        message.addIntArg(i).addFloatArg(1.5f).addStringArg("some text");
        sender.sendMessage(message);
    }
    int got = 0;
    ofOscMessage message;
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < end && got < 1000) {
        while (receiver.getNextMessage(message)) {
            ++got;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

} // namespace

int main() {
    // The heap setting a sketch gets.
    ofInit();
    double ours = 0, theirs = 0;
    for (int r = 0; r < repetitions; ++r) {
        ours = std::max(ours, runtimeRoundTrips());
        theirs = std::max(theirs, libloRoundTrips());
    }
    std::printf("OSC round trips on the loopback (messages per second, best of %d)\n", repetitions);
    std::printf("%-20s %12.0f\n%-20s %12.0f\n%-20s %12.2f\n", "runtime", ours, "liblo alone", theirs, "ratio",
                ours / theirs);

    const int idle = burst();
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        load.emplace_back([&] {
            volatile unsigned long spin = 0;
            while (busy.load(std::memory_order_relaxed)) {
                spin = spin + 1;
            }
        });
    }
    const int loaded = burst();
    busy = false;
    for (std::thread& t : load) {
        t.join();
    }
    std::printf("\nBursts of 1000 messages into a receiver read afterwards: received\n");
    std::printf("%-20s %12d\n%-20s %12d\n", "idle", idle, "every core busy", loaded);
    return 0;
}
