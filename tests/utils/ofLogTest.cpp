/*
 * Tests logging at two levels: the console channel through captured stdout and stderr, and the
 * stream-style builders through a capture that records each entry. A builder collects text and
 * emits it when destroyed, so tests use temporaries or inner scopes to fix that moment. The level,
 * the channel and the padding are shared by the whole process. The capture restores the level and
 * channel when it goes out of scope, while padding is put back by hand.
 */
#include "ofLog.h"
#include "ofTestLogChannel.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <string>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

struct ConsoleOutput {
    std::string out;
    std::string err;
};

// Both streams are captured together, so a line sent to the wrong one shows up there instead of
// being missed. Both captures must be ended before returning, because GoogleTest allows only one
// at a time for each stream.
template <class Fn> ConsoleOutput captureConsole(Fn&& fn) {
    CaptureStdout();
    CaptureStderr();
    fn();
    ConsoleOutput output;
    output.out = GetCapturedStdout();
    output.err = GetCapturedStderr();
    return output;
}

struct ConsoleCase {
    const char* name;
    ofLogLevel level;
    std::string module;
    std::string message;
    std::string line;
    bool toStderr;
};

// Levels from error upwards go to stderr, and the choice is by number: silent and the unknown 7
// count as above error, while -1 falls below it and goes to stdout. A level without a name leaves
// the brackets empty, and an empty module drops the ": " as well.
const std::vector<ConsoleCase> kConsoleCases = {
    {"verbose", OF_LOG_VERBOSE, "ofAppGLFWWindow", "hidden", "[verbose] ofAppGLFWWindow: hidden\n", false},
    {"notice without module", OF_LOG_NOTICE, "", "hello", "[notice ] hello\n", false},
    {"warning", OF_LOG_WARNING, "ofMatrixStack", "popMatrix(): empty matrix stack, cannot pop any further",
     "[warning] ofMatrixStack: popMatrix(): empty matrix stack, cannot pop any further\n", false},
    {"error", OF_LOG_ERROR, "ofAppGLFWWindow", "couldn't init GLFW",
     "[ error ] ofAppGLFWWindow: couldn't init GLFW\n", true},
    {"fatal", OF_LOG_FATAL_ERROR, "ofGraphics", "gone", "[ fatal ] ofGraphics: gone\n", true},
    {"silent", OF_LOG_SILENT, "m", "quiet", "[silent ] m: quiet\n", true},
    {"unknown level", static_cast<ofLogLevel>(7), "m", "odd", "[] m: odd\n", true},
    {"negative level", static_cast<ofLogLevel>(-1), "", "low", "[] low\n", false},
};

} // namespace

TEST(ofConsoleLoggerChannelTest, WritesLineFormatToStreamChosenByLevel) {
    ofConsoleLoggerChannel channel;
    for (const auto& row : kConsoleCases) {
        SCOPED_TRACE(row.name);
        const auto plain = captureConsole([&] { channel.log(row.level, row.module, row.message); });
        EXPECT_EQ(row.toStderr ? plain.err : plain.out, row.line);
        EXPECT_EQ(row.toStderr ? plain.out : plain.err, "");

        // The printf-style call must give the same bytes as the plain one. The message is passed
        // as an argument to "%s", so a percent sign in it would not be read as a format.
        const auto formatted =
            captureConsole([&] { channel.log(row.level, row.module, "%s", row.message.c_str()); });
        EXPECT_EQ(row.toStderr ? formatted.err : formatted.out, row.line);
        EXPECT_EQ(row.toStderr ? formatted.out : formatted.err, "");
    }
    // A null format counts as an empty message: the prefix and line end are still written.
    const char* noFormat = nullptr;
    EXPECT_EQ(captureConsole([&] { channel.log(OF_LOG_ERROR, "m", noFormat); }).err, "[ error ] m: \n");
}

// Each builder is a temporary that dies at the end of its statement, so each statement makes one
// line, even with two insertions. The streams are captured apart, so only the order within each is
// checked.
TEST(ofLogTest, BuildersReachTheConsoleByDefault) {
    const auto output = captureConsole([] {
        ofLogError("ofAppGLFWWindow") << "couldn't init GLFW";
        ofLogWarning("ofMatrixStack") << "popMatrix(): empty matrix stack, cannot pop any further";
        ofLogFatalError("ofGraphics") << "fatal but "
                                      << "harmless";
        ofLog() << "still running";
    });
    EXPECT_EQ(output.err,
              "[ error ] ofAppGLFWWindow: couldn't init GLFW\n[ fatal ] ofGraphics: fatal but harmless\n");
    EXPECT_EQ(output.out, "[warning] ofMatrixStack: popMatrix(): empty matrix stack, cannot pop any "
                          "further\n[notice ] still running\n");
}

TEST(ofLogTest, InsertedValuesAreConcatenatedWithStreamFormatting) {
    ofTestLogCapture log;
    ofLog() << "a" << 5;
    // std::hex turns 255 into "ff", and std::endl adds a newline that stays in the message; it
    // does not end the entry.
    ofLogWarning("m") << 1.5 << ' ' << std::hex << 255 << std::endl;
    // A null C string must not fail the stream and swallow what follows it.
    const char* unset = nullptr;
    // Tested beside the const pointer because char* is a different type to overload resolution and
    // could reach another insertion operator.
    char* unsetMutable = nullptr;
    ofLogError("m") << "x=" << unset << ", y=" << unsetMutable << ", z=" << 3;
    const std::vector<ofTestLogEntry> expected = {
        {OF_LOG_NOTICE, "", "a5"},
        {OF_LOG_WARNING, "m", "1.5 ff\n"},
        {OF_LOG_ERROR, "m", "x=(null), y=(null), z=3"},
    };
    EXPECT_EQ(log.entries(), expected);
}

TEST(ofLogTest, PaddingFollowsEveryInsertedValue) {
    ofTestLogCapture log;
    // padding() returns a reference to the shared string, so this changes every later builder
    // until it is cleared. The padding follows the last value too, hence the space at the end of
    // "a 5 ".
    ofLog::padding() = " ";
    ofLog() << "a" << 5;
    ofLog::padding().clear();
    ofLog() << "a" << 5;
    EXPECT_EQ(log.entries(),
              (std::vector<ofTestLogEntry>{{OF_LOG_NOTICE, "", "a 5 "}, {OF_LOG_NOTICE, "", "a5"}}));
}

// An entry passes when its level is at or above the current one. Silent is numbered 5, so as an
// entry's level it passes a notice filter, and so does the unnamed 9.
TEST(ofLogTest, InitialLevelDropsVerboseAndPassesTheRest) {
    ofTestLogCapture log;
    ASSERT_EQ(ofGetLogLevel(), OF_LOG_NOTICE);
    ofLogVerbose("") << "dropped";
    ofLogVerbose("ofAppGLFWWindow") << "dropped too";
    ofLog() << "notice";
    ofLog(OF_LOG_SILENT) << "silent";
    ofLog(static_cast<ofLogLevel>(9)) << "beyond";
    const std::vector<ofTestLogEntry> expected = {
        {OF_LOG_NOTICE, "", "notice"},
        {OF_LOG_SILENT, "", "silent"},
        {static_cast<ofLogLevel>(9), "", "beyond"},
    };
    EXPECT_EQ(log.entries(), expected);
}

// A module's own level wins in both directions: it drops a warning that the global notice level
// would pass, and passes a verbose entry that it would drop. These module names appear in no other
// test here, so their levels cannot affect other results.
TEST(ofLogTest, ModuleLevelOverridesTheGlobalLevel) {
    ofTestLogCapture log;
    ofSetLogLevel("ofLogTestQuiet", OF_LOG_ERROR);
    ofSetLogLevel("ofLogTestChatty", OF_LOG_VERBOSE);
    EXPECT_FALSE(ofLog::checkLog(OF_LOG_WARNING, "ofLogTestQuiet"));
    EXPECT_TRUE(ofLog::checkLog(OF_LOG_ERROR, "ofLogTestQuiet"));
    EXPECT_TRUE(ofLog::checkLog(OF_LOG_VERBOSE, "ofLogTestChatty"));
    EXPECT_FALSE(ofLog::checkLog(OF_LOG_VERBOSE, "ofLogTestOther"));
    ofLogWarning("ofLogTestQuiet") << "dropped";
    ofLogVerbose("ofLogTestChatty") << "kept";
    EXPECT_EQ(log.entries(), (std::vector<ofTestLogEntry>{{OF_LOG_VERBOSE, "ofLogTestChatty", "kept"}}));
}

// The builder is made while verbose entries are filtered, and the level is lowered before it is
// destroyed. The entry appears because the level is checked at destruction; a check in the
// constructor would lose it.
TEST(ofLogTest, FilterIsAppliedWhenTheEntryIsEmitted) {
    ofTestLogCapture log;
    {
        ofLogVerbose builder("m");
        builder << "made while filtered";
        ofSetLogLevel(OF_LOG_VERBOSE);
    }
    EXPECT_EQ(log.entries(), (std::vector<ofTestLogEntry>{{OF_LOG_VERBOSE, "m", "made while filtered"}}));
}

// With a format string the entry is complete at construction, so it is already counted inside the
// scope. Text inserted later is dropped; it neither extends the entry nor makes a second one when
// the builder is destroyed. The level filter applies to this form too.
TEST(ofLogTest, PrintfFormsEmitAtOnceAndDiscardLaterText) {
    ofTestLogCapture log;
    {
        ofLog notice(OF_LOG_NOTICE, "%d frames in %s", 3, "0.5s");
        EXPECT_EQ(log.size(), 1u) << "printf-style entry must be written at construction";
        notice << " never written";
    }
    ofLogError("ofFilePath", "need %zu", static_cast<std::size_t>(1025)) << " never written";
    ofLog(OF_LOG_VERBOSE, "%s", "filtered");
    const std::vector<ofTestLogEntry> expected = {
        {OF_LOG_NOTICE, "", "3 frames in 0.5s"},
        {OF_LOG_ERROR, "ofFilePath", "need 1025"},
    };
    EXPECT_EQ(log.entries(), expected);
}

// The inner scope ends the capture, and only then can the restored channel and level be compared
// with those from before.
TEST(ofLogTest, CaptureRestoresPreviousChannelAndLevel) {
    const auto before = ofGetLoggerChannel();
    {
        ofTestLogCapture log(OF_LOG_VERBOSE);
        EXPECT_NE(ofGetLoggerChannel(), before);
        EXPECT_EQ(ofGetLogLevel(), OF_LOG_VERBOSE);
    }
    EXPECT_EQ(ofGetLoggerChannel(), before);
    EXPECT_EQ(ofGetLogLevel(), OF_LOG_NOTICE);
}

TEST(ofLogTest, MissingChannelDropsEntriesQuietly) {
    const auto before = ofGetLoggerChannel();
    ofSetLoggerChannel(nullptr);
    ofLogError("m") << "nowhere to go";
    ofLogError("m", "%s", "nowhere either");
    // The real channel goes back before the capture starts. Otherwise the capture would take the
    // null channel as the previous one and restore that at the end.
    ofSetLoggerChannel(before);
    ofTestLogCapture log;
    ofLogError("m") << "back";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ error ] m: back"}));
}

// Padded names are all seven characters wide, so that messages line up after the bracket: "error"
// gets a space on each side, "notice" one at the end. Numbers outside 0 to 5 give an empty name in
// both forms.
TEST(ofLogTest, LevelNamesPaddedAndBare) {
    struct Row {
        int level;
        const char* padded;
        const char* bare;
    };
    const Row rows[] = {
        {0, "verbose", "verbose"},
        {1, "notice ", "notice"},
        {2, "warning", "warning"},
        {3, " error ", "error"},
        {4, " fatal ", "fatal"},
        {5, "silent ", "silent"},
        {6, "", ""},
        {-1, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(ofGetLogLevelName(static_cast<ofLogLevel>(row.level), true), row.padded);
        EXPECT_EQ(ofGetLogLevelName(static_cast<ofLogLevel>(row.level), false), row.bare);
    }
}
