/*
 * Checks number formatting, number parsing and clock functions against fixed strings or the C and
 * C++ clocks. Parsing tests capture the log, since a bad number is reported there while the call
 * still returns a value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "ofTestLogChannel.h"
#include "ofUtils.h"

TEST(ofStringTimeTest, ToStringWithPrecisionAndWidth) {
    EXPECT_EQ(ofToString(42), "42");
    EXPECT_EQ(ofToString(3.14159, 2), "3.14");
    // 2.5 is a tie and goes to the even digit. The negative precision below acts as 0, so 1.5
    // becomes 2.
    EXPECT_EQ(ofToString(2.5f, 0), "2");
    // The width counts the point: 3.142 has five characters, so three zeros fill it to eight.
    EXPECT_EQ(ofToString(3.14159, 3, 8, '0'), "0003.142");
    EXPECT_EQ(ofToString(7, 3, '0'), "007");
    EXPECT_EQ(ofToString(1.5, -4), "2");
    EXPECT_EQ(ofToString(std::string("text")), "text");
}

TEST(ofStringTimeTest, ToIntAndToFloatReportWhatIsNoNumber) {
    ofTestLogCapture log;
    EXPECT_EQ(ofToInt("  -17 apples"), -17);
    EXPECT_FLOAT_EQ(ofToFloat("2.5e2"), 250);
    // Leading spaces and trailing words are accepted silently; the four calls below log one line
    // each, in call order.
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(ofToInt("apples"), 0);
    // Values too large are clamped to the type's maximum, not wrapped.
    EXPECT_EQ(ofToInt("99999999999"), 2147483647);
    EXPECT_EQ(ofToFloat(""), 0);
    EXPECT_EQ(ofToFloat("1e300"), 3.40282347e38f);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("\"apples\" is not a number"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("out of range"), std::string::npos) << lines[1];
}

TEST(ofStringTimeTest, TimeOfDayAndTimestampsFollowTheSystemClock) {
    // Truncated to milliseconds like the value under test, so both may be equal.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::uint64_t ms = ofGetSystemTimeMillis();
    EXPECT_GE(ms, static_cast<std::uint64_t>(before));
    EXPECT_LT(ms, static_cast<std::uint64_t>(before) + 5000);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A minute boundary may pass between the two readings.
    EXPECT_EQ(ofGetHours() * 60 + ofGetMinutes() - (local.tm_hour * 60 + local.tm_min) <= 1, true);
    EXPECT_GE(ofGetSeconds(), 0);
    // 60 allows for a leap second.
    EXPECT_LE(ofGetSeconds(), 60);
    // Seventeen digits and six dashes make 23 characters.
    const std::string stamp = ofGetTimestampString();
    // 2026-12-26-01-55-09-123
    ASSERT_EQ(stamp.size(), 23u) << stamp;
    EXPECT_EQ(stamp.substr(0, 4), std::to_string(local.tm_year + 1900));
    EXPECT_EQ(ofGetTimestampString("%i").size(), 3u);
    EXPECT_EQ(ofGetTimestampString("100%% at %H"), "100% at " + ofToString(ofGetHours(), 2, '0'));
    EXPECT_EQ(ofGetTimestampString(""), "");
}
