// The OSC example: the pointer it sends to itself comes back as the newest disc of its trail,
// and a disc another program sends to its port is drawn too.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

// A port that was free a moment ago, for the example to listen on.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(any));
    socklen_t size = sizeof(any);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&any), &size);
    ::close(fd);
    return ntohs(any.sin_port);
}

class OscExampleTest : public example::ExampleTest {};

TEST_P(OscExampleTest, ThePointerComesBackAndOtherProgramsCanSendDiscs) {
    const int port = freePort();
    start(EXAMPLE_PATH, 400, 240, {"--port", std::to_string(port)});
    const e2e::Image own =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 400, 240, ofApp::trailColor, 2); });
    EXPECT_TRUE(example::colorAt(own, 400, 240, ofApp::trailColor, 2));
    EXPECT_FALSE(example::sameColor(own, 100, 100, ofColor(255, 0, 0), 40));

    // The trail moves on every frame: keep sending until the disc shows.
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", port));
    const e2e::Image sent = grabWhen([&](const e2e::Image& i) {
        sender.sendMessage(
            ofOscMessage("/disc").addFloatArg(100).addFloatArg(100).addIntArg(255).addIntArg(0).addIntArg(0));
        return example::sameColor(i, 100, 100, ofColor(255, 0, 0), 40);
    });
    EXPECT_TRUE(example::colorAt(sent, 100, 100, ofColor(255, 0, 0), 40));
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(OscExampleTest);
