// The serial example reads lines from a pseudo-terminal given on its command line and plots each
// line's number as a bar, newest at the right.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

class SerialExampleTest : public example::ExampleTest {
protected:
    void SetUp() override {
        example::ExampleTest::SetUp();
        char name[256] = "";
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        termios raw{};
        ::tcgetattr(master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    void TearDown() override {
        ::close(master);
        ::close(slave);
    }

    // The middle of the bar `fromRight` places left of the newest, `value` high.
    static int barX(int fromRight) {
        return int(ofApp::plotX + ofApp::plotWidth - ofApp::barWidth * float(fromRight + 1) +
                   ofApp::barWidth / 2);
    }
    static int heightY(float value) {
        return int(ofApp::plotY + ofApp::plotHeight - ofApp::plotHeight * value / ofApp::maxValue);
    }

    int master = -1;
    int slave = -1;
    std::string path;
};

TEST_P(SerialExampleTest, EachLinesNumberBecomesABar) {
    start(EXAMPLE_PATH, 5, 5, {path, "115200"});
    const std::string text = "1023\r\n512\n256 lux\npartial";
    ASSERT_EQ(::write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, barX(0), heightY(256) + 4, ofApp::barColor, 2);
    });
    // Newest right: 256, then 512, then 1023; each bar reaches its height and no higher.
    const float values[] = {256, 512, 1023};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(example::colorAt(img, barX(i), heightY(values[i]) + 4, ofApp::barColor, 2));
        EXPECT_TRUE(
            example::colorAt(img, barX(i), int(ofApp::plotY + ofApp::plotHeight) - 2, ofApp::barColor, 2));
        if (values[i] < 1000) {
            EXPECT_FALSE(example::sameColor(img, barX(i), heightY(values[i]) - 4, ofApp::barColor, 2));
        }
    }
    // The unfinished line draws no bar yet.
    EXPECT_FALSE(
        example::sameColor(img, barX(3), int(ofApp::plotY + ofApp::plotHeight) - 2, ofApp::barColor, 2));
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(SerialExampleTest);
