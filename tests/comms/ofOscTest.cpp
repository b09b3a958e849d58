/*
 * Sends OSC messages through real UDP sockets on the loopback address, and feeds packets straight
 * to the decoder, to check what comes out and what is logged. Where both ends are used, the
 * receiver is set up first, on a port the system picks, and the sender is then aimed at the port
 * it reports. Arrival is asynchronous, so the tests poll or wait with a time limit instead of
 * reading at once. Failures are checked through captured log entries, by exact text or by a
 * telling part of it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ofOscPacket.h"
#include "ofOscReceiver.h"
#include "ofOscSender.h"
#include "ofTestLogChannel.h"

namespace {

// Waits (generously: a loaded machine may be slow to run the worker) for `count` messages.
std::vector<ofOscMessage> receive(ofOscReceiver& receiver, std::size_t count,
                                  std::chrono::seconds limit = std::chrono::seconds(20)) {
    // On a timeout this holds fewer than `count` messages, so callers assert the size before they
    // index. Messages beyond `count` stay with the receiver.
    std::vector<ofOscMessage> got;
    const auto end = std::chrono::steady_clock::now() + limit;
    ofOscMessage message;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        if (receiver.getNextMessage(message)) {
            got.push_back(message);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return got;
}

// Goes round ofOscSender so that a test can put malformed bytes on the wire. A failed ASSERT here
// leaves only this helper; the calling test carries on.
void sendRaw(int port, const void* data, std::size_t size) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)),
              static_cast<ssize_t>(size));
    ::close(fd);
}

bool anyLineContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ofOscTest, EveryArgumentTypeCrossesLoopbackUnchanged) {
    ofOscReceiver receiver;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide;
    // getPort() then gives the real one.
    ASSERT_TRUE(receiver.setup(0));
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", receiver.getPort()));

    const std::vector<unsigned char> blob = {0, 1, 2, 250, 255};
    ofOscMessage sent("/every/type");
    // Values are picked to show narrowing: 1 << 40 does not fit in 32 bits, and 1e-300 would
    // become 0 as a float. 0.25 is exact in binary, so it can be compared with ==.
    sent.addIntArg(-123456)
        .addInt64Arg(1LL << 40)
        .addFloatArg(0.25f)
        .addDoubleArg(1e-300)
        .addStringArg("h\xc3\xa9llo")
        .addSymbolArg("sym")
        .addCharArg('x')
        .addBoolArg(true)
        .addBoolArg(false)
        .addNoneArg()
        .addTriggerArg()
        .addTimetagArg(0x0102030405060708ULL)
        .addBlobArg(blob)
        .addMidiMessageArg(0x00904064);
    ASSERT_TRUE(sender.sendMessage(sent));

    const auto got = receive(receiver, 1);
    ASSERT_EQ(got.size(), 1u);
    const ofOscMessage& m = got[0];
    EXPECT_EQ(m.getAddress(), "/every/type");
    // One letter for each of the 14 arguments, in the order they were added. The two booleans
    // differ only here, as T and F, because OSC gives them no argument bytes.
    EXPECT_EQ(m.getTypeString(), "ihfdsScTFNItbm");
    EXPECT_EQ(m.getArgAsInt(0), -123456);
    EXPECT_EQ(m.getArgAsInt64(1), 1LL << 40);
    EXPECT_EQ(m.getArgAsFloat(2), 0.25f);
    EXPECT_EQ(m.getArgAsDouble(3), 1e-300);
    EXPECT_EQ(m.getArgAsString(4), "h\xc3\xa9llo");
    EXPECT_EQ(m.getArgAsString(5), "sym");
    EXPECT_EQ(m.getArgAsString(6), "x");
    EXPECT_TRUE(m.getArgAsBool(7));
    EXPECT_FALSE(m.getArgAsBool(8));
    EXPECT_EQ(m.getArgTypeName(9), "none");
    EXPECT_EQ(m.getArgTypeName(10), "trigger");
    EXPECT_EQ(m.getArgAsTimetag(11), 0x0102030405060708ULL);
    EXPECT_EQ(m.getArgAsBlob(12), blob);
    EXPECT_EQ(m.getArgAsMidiMessage(13), 0x00904064u);
    EXPECT_EQ(m.getRemoteHost(), "127.0.0.1");
    EXPECT_GT(m.getRemotePort(), 0);
}

TEST(ofOscTest, NestedBundlesArriveInOrderDepthFirst) {
    ofOscReceiver receiver;
    ASSERT_TRUE(receiver.setup(0));
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("localhost", receiver.getPort()));

    ofOscBundle inner;
    inner.addMessage(ofOscMessage("/b").addIntArg(2));
    ofOscBundle innermost;
    innermost.addMessage(ofOscMessage("/c").addIntArg(3));
    inner.addBundle(innermost);
    ofOscBundle outer;
    outer.addMessage(ofOscMessage("/a").addIntArg(1));
    outer.addBundle(inner);
    // The outer bundle is /a followed by a bundle of /b and a bundle of /c. Flattened depth first
    // that gives 1, 2, 3, and /d, sent as a packet of its own, must come fourth.
    ASSERT_TRUE(sender.sendBundle(outer));
    ASSERT_TRUE(sender.sendMessage(ofOscMessage("/d").addIntArg(4)));

    const auto got = receive(receiver, 4);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].getAddress(), std::string("/") + char('a' + i));
        EXPECT_EQ(got[i].getArgAsInt(0), i + 1);
    }
}

TEST(ofOscTest, MalformedPacketIsDroppedWithAVerboseEntryAndTheNextOneArrives) {
    ofTestLogCapture log(OF_LOG_VERBOSE);
    ofOscReceiver receiver;
    ASSERT_TRUE(receiver.setup(0));
    // The type tag promises a four-byte int but one byte follows: 4 for the address, 4 for the tag
    // and 1 make 9. The size is passed by hand because sizeof would also count the literal's
    // terminator.
    const char garbage[] = "/x\0\0,i\0\0\1"; // an int argument cut short
    sendRaw(receiver.getPort(), garbage, 9);
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", receiver.getPort()));
    ASSERT_TRUE(sender.sendMessage(ofOscMessage("/after")));

    const auto got = receive(receiver, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].getAddress(), "/after");
    receiver.hasWaitingMessages();
    // Matches only up to the colon, so the wording of the decoder's reason can change without
    // breaking this test.
    EXPECT_TRUE(anyLineContains(log.lines(), "[verbose] ofOscReceiver: port " +
                                                 std::to_string(receiver.getPort()) +
                                                 ": dropped a malformed packet of 9 bytes from 127.0.0.1:"))
        << ::testing::PrintToString(log.lines());
}

TEST(ofOscTest, DecoderRefusesMalformedPacketsAndSaysWhy) {
    // Four bytes, highest first, as OSC stores its numbers: word(12) is 0, 0, 0, 12.
    auto word = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // 16 bytes: the tag, then the 64-bit time tag OSC reserves for "immediately". The explicit
    // length keeps the zero byte that would otherwise end the string.
    const std::string header = std::string("#bundle\0", 8) + word(0) + word(1);
    // 4 bytes of address, 4 of type tag and 4 of argument: the 12 used as the element size below.
    const std::string message = std::string("/ok\0,i\0\0", 8) + word(7);
    std::string deep = message;
    // The <= wraps the message in one bundle more than the limit allows. Each turn adds 20 bytes,
    // a header and a size, so 12 grows to 32, then 52.
    for (int i = 0; i <= of::priv::maxOscBundleDepth; ++i) {
        deep = header + word(static_cast<std::uint32_t>(deep.size())) + deep;
    }
    struct Case {
        const char* name;
        std::string bytes;
        // A part of the expected error, enough to tell that the packet was refused for this fault
        // and not another.
        const char* reason;
    } cases[] = {
        {"empty", "", "an empty packet"},
        {"not a multiple of four", std::string("/abc\0", 5), "not a multiple of four"},
        {"short bundle", std::string("#bundle\0", 8) + word(0), "shorter than its header"},
        {"element larger than the bundle", header + word(64) + message, "bytes where"},
        {"element size cut short", header + std::string("\0\0", 2), "without its whole size"},
        {"unknown type", std::string("/x\0\0,Q\0\0", 8), "not valid for its type"},
        {"nested too deep", deep, "nested more than"},
        {"bad message inside a good bundle", header + word(8) + message.substr(0, 8) + word(12) + message,
         "a message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ofOscMessage> out;
        std::string error;
        EXPECT_FALSE(of::priv::decodeOscPacket(c.bytes.data(), c.bytes.size(), out, error));
        // A refused packet gives no messages at all: in the last case the valid message after the
        // bad one must not come out either.
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::vector<ofOscMessage> out;
    std::string error;
    // The same building blocks put together correctly decode, so the refusals above come from the
    // faults and not from the header or message used to build them.
    const std::string good = header + word(12) + message + word(12) + message;
    ASSERT_TRUE(of::priv::decodeOscPacket(good.data(), good.size(), out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].getArgAsInt(0), 7);
}

TEST(ofOscTest, SetupFailuresAreNamed) {
    // A port someone else holds.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Bound to every local address, with the port left at 0 for the system to choose. The socket
    // must stay open until the receiver has tried the port.
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&any), sizeof(any)), 0);
    socklen_t size = sizeof(any);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&any), &size);
    const int taken = ntohs(any.sin_port);

    ofTestLogCapture log;
    ofOscReceiver receiver;
    EXPECT_FALSE(receiver.setup(taken));
    EXPECT_FALSE(receiver.isListening());
    ofOscSender sender;
    // No name that needs the network's resolver: the tests send nothing off this machine.
    EXPECT_FALSE(sender.setup("", 9000));
    EXPECT_FALSE(sender.setup("127.0.0.1", 0));
    // Neither failed setup() may leave the sender usable.
    EXPECT_FALSE(sender.sendMessage(ofOscMessage("/x")));
    // Sending to a port does not need it to be free, so this succeeds and the next failure can
    // only come from the address.
    ASSERT_TRUE(sender.setup("127.0.0.1", taken));
    EXPECT_FALSE(sender.sendMessage(ofOscMessage("no-slash")));
    ::close(holder);

    const auto lines = log.lines();
    // One entry for each of the five failing calls, in call order; isListening() adds none.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "[ error ] ofOscReceiver: setup(): cannot listen on port " + std::to_string(taken) +
                            ": Address already in use");
    EXPECT_EQ(lines[1], "[ error ] ofOscSender: setup(): no host given for port 9000");
    EXPECT_EQ(lines[2], "[ error ] ofOscSender: setup(): port 0 for 127.0.0.1 is outside 1 to 65535");
    EXPECT_EQ(lines[3], "[ error ] ofOscSender: sendMessage(): not set up, call setup(host, port) first");
    EXPECT_EQ(lines[4],
              "[ error ] ofOscSender: sendMessage(): cannot encode no-slash: the address \"no-slash\" "
              "does not start with '/'");
}

TEST(ofOscTest, ArgumentsReadAsOtherTypesConvertOrSayWhyNot) {
    ofOscMessage m("/m");
    m.addFloatArg(2.75f).addStringArg("text").addDoubleArg(1e30);
    ofTestLogCapture log;
    // Numbers convert without an entry: 2.75 is cut to 2, and 1e30 is held at the largest int.
    EXPECT_EQ(m.getArgAsInt(0), 2);
    EXPECT_EQ(m.getArgAsInt(2), INT32_MAX);
    EXPECT_EQ(m.getArgAsFloat(1), 0.f);
    EXPECT_EQ(m.getArgAsString(0), "");
    EXPECT_TRUE(m.getArgAsBlob(1).empty());
    // Three arguments have indices 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(m.getArgAsInt(3), 0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ error ] ofOscMessage: getArgAsFloat(): argument 1 of /m is a string, not a number",
                  "[ error ] ofOscMessage: getArgAsString(): argument 0 of /m is a float, not a string",
                  "[ error ] ofOscMessage: getArgAsBlob(): argument 1 of /m is a string, not a blob",
                  "[ error ] ofOscMessage: getArgAsInt(): argument 3 out of range, /m has 3 arguments",
              }));
}

TEST(ofOscTest, ABurstOfAThousandIsNotLost) {
    ofOscReceiver receiver;
    ASSERT_TRUE(receiver.setup(0));
    // UDP drops what does not fit in the buffer. 1 << 20 bytes leaves about 1048 for each of the
    // 1000 datagrams, whose payload is 20 bytes; the rest is room for the kernel's own overhead.
    if (receiver.getReceiveBufferSize() < (1 << 20)) {
        GTEST_SKIP() << "the receive buffer is " << receiver.getReceiveBufferSize()
                     << " bytes: net.core.rmem_max is too small to hold a burst while the worker waits";
    }
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", receiver.getPort()));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(sender.sendMessage(ofOscMessage("/burst").addIntArg(i).addFloatArg(i * 0.5f)));
    }
    const auto got = receive(receiver, 1000);
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        // Checks order as well as number, and stops at the first mismatch rather than reporting up
        // to a thousand.
        ASSERT_EQ(got[i].getArgAsInt(0), i);
    }
}

TEST(ofOscTest, WaitForMessageWakesOnArrivalAndGivesUpAtItsTimeout) {
    ofOscReceiver receiver;
    ASSERT_TRUE(receiver.setup(0));
    EXPECT_FALSE(receiver.waitForMessage(20));
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", receiver.getPort()));
    // The thread uses `sender` by reference and must be joined before the test returns. Keep
    // ASSERTs out of the lines up to join(): an early return would destroy a joinable thread and
    // end the process.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sender.sendMessage(ofOscMessage("/late").addIntArg(5));
    });
    // Generous: only a message may end this wait early.
    EXPECT_TRUE(receiver.waitForMessage(60000));
    later.join();
    ofOscMessage message;
    // Waiting does not take the message: it is still there to fetch, and exactly once.
    ASSERT_TRUE(receiver.getNextMessage(message));
    EXPECT_EQ(message.getAddress(), "/late");
    EXPECT_FALSE(receiver.getNextMessage(message));
}
