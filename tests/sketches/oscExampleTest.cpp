// The OSC example: the pointer it sends to itself comes back as the newest disc of its trail,
// and a disc another program sends to its port is drawn too.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

class OscExampleTest : public example::ExampleTest {
protected:
    // The port the example says it listens on (it picks a free one), or 0.
    int listeningPort() {
        const std::string marker = "listening on port ";
        const double end = e2e::nowSeconds() + example::frameSeconds;
        while (e2e::nowSeconds() < end) {
            const std::string out = child->out();
            const auto at = out.find(marker);
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
                return std::atoi(out.c_str() + at + marker.size());
            }
            e2e::sleepSeconds(0.05);
        }
        return 0;
    }
};

TEST_P(OscExampleTest, ThePointerComesBackAndOtherProgramsCanSendDiscs) {
    start(EXAMPLE_PATH, 400, 240);
    const int port = listeningPort();
    ASSERT_GT(port, 0) << "stdout: " << child->out();
    const e2e::Image own =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 400, 240, ofApp::trailColor, 2); });
    EXPECT_TRUE(example::colorAt(own, 400, 240, ofApp::trailColor, 2));
    EXPECT_FALSE(example::sameColor(own, 100, 100, ofColor(255, 0, 0), 40));

    // A disc from another program stays where it was sent, in its colour.
    ofOscSender sender;
    ASSERT_TRUE(sender.setup("127.0.0.1", port));
    ASSERT_TRUE(sender.sendMessage(
        ofOscMessage("/disc").addFloatArg(100).addFloatArg(100).addIntArg(255).addIntArg(0).addIntArg(0)));
    const e2e::Image sent =
        grabWhen([&](const e2e::Image& i) { return example::sameColor(i, 100, 100, ofColor(255, 0, 0)); });
    EXPECT_TRUE(example::colorAt(sent, 100, 100, ofColor(255, 0, 0)));
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(OscExampleTest);
