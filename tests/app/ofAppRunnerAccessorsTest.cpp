/*
 * Checks the free functions that read and steer the main loop's current window. A fake window
 * records the requests that reach it and gives fixed answers, so a test can tell a forwarded call
 * from a default value. Each test body runs inside runInChild, where it adds a window if it needs
 * one, calls the accessors, then compares the window's records, its events object and the captured
 * log lines. Log captures are opened after the setup they should not see, since the comparisons
 * are against the exact list of lines. The last part runs an app that asks to exit from a chosen
 * callback and checks the status and callback order that result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ofAppRunner.h"
#include "ofChildProcess.h"
#include "ofMainLoop.h"
#include "ofRecordingApp.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"
#include "ofUtils.h"

// The accessors act on the process-wide main loop's current window, so every
// case runs in a child process of its own.

namespace {

// Records what the accessors ask of the window, and answers a position and mode.
class ofAccessorTestWindow : public ofTestWindow {
public:
    using ofTestWindow::ofTestWindow;

    void setWindowTitle(std::string title) override { calls.push_back("setWindowTitle " + title); }
    void setWindowShape(int w, int h) override {
        calls.push_back("setWindowShape " + std::to_string(w) + " " + std::to_string(h));
    }
    void setWindowPosition(int x, int y) override {
        calls.push_back("setWindowPosition " + std::to_string(x) + " " + std::to_string(y));
    }
    void setFullscreen(bool fullscreen) override {
        calls.push_back(std::string("setFullscreen ") + (fullscreen ? "true" : "false"));
    }
    void toggleFullscreen() override { calls.push_back("toggleFullscreen"); }
    void hideCursor() override { calls.push_back("hideCursor"); }
    // The text is stored instead of being added to calls, so a set followed by a get makes a round
    // trip through the window, and clipboard tests compare this field rather than the call list.
    void setClipboardString(const std::string& text) override { clipboard = text; }
    std::string getClipboardString() override { return clipboard; }
    std::string clipboard;
    void showCursor() override { calls.push_back("showCursor"); }
    void setVerticalSync(bool sync) override {
        calls.push_back(std::string("setVerticalSync ") + (sync ? "true" : "false"));
    }
    // These answers are fixed and differ from what the accessors give without a window (0 and
    // OF_WINDOW). A test that sees 30, 40, 1920, 1080 or OF_FULLSCREEN therefore knows that the
    // value came from the window. They do not follow the setters: setFullscreen(false) leaves the
    // mode at OF_FULLSCREEN.
    ofVec3f getWindowPosition() override { return ofVec3f(30, 40, 0); }
    ofVec3f getScreenSize() override { return ofVec3f(1920, 1080, 0); }
    ofWindowMode getWindowMode() override { return OF_FULLSCREEN; }

    // Requests in the order they arrived, one string each with the arguments after the name, such
    // as "setWindowShape 640 480". Tests compare the whole list, so an extra, missing or reordered
    // call fails.
    std::vector<std::string> calls;
};

// Adds an 800 by 600 window to the process-wide main loop. Tests with a single window use the
// accessors straight afterwards, relying on the added window being current. The returned pointer
// lets the test inspect the same object the loop works with.
std::shared_ptr<ofAccessorTestWindow> addAccessorWindow() {
    auto window = std::make_shared<ofAccessorTestWindow>("w", 800, 600);
    ofGetMainLoop()->addWindow(window);
    return window;
}

// One row of the no-window table. function and outcome are pasted into the expected log line, so
// they must match the logged text exactly, while answersNeutral makes the call and judges its
// return value.
struct NoWindowCase {
    const char* function;
    const char* outcome;
    std::function<bool()> answersNeutral;
};

} // namespace

TEST(ofAppRunnerAccessorsTest, BeforeAnyWindowEachLogsAnErrorAndAnswersANeutralValue) {
    expectChildPassed(runInChild([] {
        // Setters return nothing to compare, so their lambdas use the comma operator to make the
        // call and then yield true; for those rows the log line is the real check. The row for
        // ofGetMouseX, for example, expects "[ error ] ofAppRunner: ofGetMouseX(): no window
        // exists yet, returning 0".
        const std::vector<NoWindowCase> cases = {
            {"ofGetFrameRate", "returning 0", [] { return ofGetFrameRate() == 0.f; }},
            {"ofGetTargetFrameRate", "returning 0", [] { return ofGetTargetFrameRate() == 0.f; }},
            {"ofSetFrameRate", "ignored", [] { return ofSetFrameRate(30), true; }},
            {"ofGetLastFrameTime", "returning 0", [] { return ofGetLastFrameTime() == 0.0; }},
            {"ofSetVerticalSync", "ignored", [] { return ofSetVerticalSync(false), true; }},
            {"ofGetMouseX", "returning 0", [] { return ofGetMouseX() == 0; }},
            {"ofGetMouseY", "returning 0", [] { return ofGetMouseY() == 0; }},
            {"ofGetPreviousMouseX", "returning 0", [] { return ofGetPreviousMouseX() == 0; }},
            {"ofGetPreviousMouseY", "returning 0", [] { return ofGetPreviousMouseY() == 0; }},
            {"ofGetKeyPressed", "returning false", [] { return !ofGetKeyPressed(); }},
            {"ofGetMousePressed", "returning false", [] { return !ofGetMousePressed(0); }},
            {"ofGetWindowWidth", "returning 0", [] { return ofGetWindowWidth() == 0; }},
            {"ofGetWindowHeight", "returning 0", [] { return ofGetWindowHeight() == 0; }},
            {"ofGetWindowPositionX", "returning 0", [] { return ofGetWindowPositionX() == 0; }},
            {"ofGetWindowPositionY", "returning 0", [] { return ofGetWindowPositionY() == 0; }},
            {"ofGetScreenWidth", "returning 0", [] { return ofGetScreenWidth() == 0; }},
            {"ofGetScreenHeight", "returning 0", [] { return ofGetScreenHeight() == 0; }},
            {"ofGetWindowMode", "returning OF_WINDOW", [] { return ofGetWindowMode() == OF_WINDOW; }},
            {"ofSetWindowTitle", "ignored", [] { return ofSetWindowTitle("t"), true; }},
            {"ofSetWindowShape", "ignored", [] { return ofSetWindowShape(10, 10), true; }},
            {"ofSetClipboardString", "ignored", [] { return ofSetClipboardString("x"), true; }},
            {"ofGetClipboardString", "returning \"\"", [] { return ofGetClipboardString().empty(); }},
            {"ofSetWindowPosition", "ignored", [] { return ofSetWindowPosition(1, 1), true; }},
            {"ofSetFullscreen", "ignored", [] { return ofSetFullscreen(true), true; }},
            {"ofToggleFullscreen", "ignored", [] { return ofToggleFullscreen(), true; }},
            {"ofHideCursor", "ignored", [] { return ofHideCursor(), true; }},
            {"ofShowCursor", "ignored", [] { return ofShowCursor(), true; }},
            {"ofExit", "ignored", [] { return ofExit(4), true; }},
        };
        for (const NoWindowCase& c : cases) {
            // A fresh capture per row keeps the lines of earlier rows out, so the comparison
            // proves that this one call logged exactly one line.
            ofTestLogCapture log;
            EXPECT_TRUE(c.answersNeutral()) << c.function;
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{std::string("[ error ] ofAppRunner: ") + c.function +
                                               "(): no window exists yet, " + c.outcome});
        }
        // ofExit without a window leaves nothing behind that would end a later run.
        auto window = addAccessorWindow();
        // The window is added only after the table, because the rows need a loop without one. The
        // table ended with ofExit(4), and a request still pending from it would show up as
        // shouldClose once passes run.
        ofGetMainLoop()->loopOnce();
        ofGetMainLoop()->loopOnce();
        EXPECT_FALSE(window->shouldClose);
    }));
}

TEST(ofAppRunnerAccessorsTest, WindowOperationsReachTheCurrentWindow) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        ofTestLogCapture log;
        // The escapes are the two-byte UTF-8 form of é, used twice. The title is valid, so it must
        // arrive byte for byte and log nothing.
        ofSetWindowTitle("Sketch \xC3\xA9t\xC3\xA9");
        ofSetWindowShape(640, 480);
        ofSetWindowPosition(-5, 7);
        ofSetFullscreen(true);
        ofSetFullscreen(false);
        ofToggleFullscreen();
        ofHideCursor();
        ofShowCursor();
        ofSetVerticalSync(false);
        EXPECT_EQ(window->calls,
                  (std::vector<std::string>{"setWindowTitle Sketch \xC3\xA9t\xC3\xA9",
                                            "setWindowShape 640 480", "setWindowPosition -5 7",
                                            "setFullscreen true", "setFullscreen false", "toggleFullscreen",
                                            "hideCursor", "showCursor", "setVerticalSync false"}));
        // Still 800 by 600 after ofSetWindowShape(640, 480), because the fake only records the
        // request. The getters must report the window's own size, not the last size asked for.
        EXPECT_EQ(ofGetWindowWidth(), 800);
        EXPECT_EQ(ofGetWindowHeight(), 600);
        EXPECT_EQ(ofGetWindowPositionX(), 30);
        EXPECT_EQ(ofGetWindowPositionY(), 40);
        EXPECT_EQ(ofGetScreenWidth(), 1920);
        EXPECT_EQ(ofGetScreenHeight(), 1080);
        EXPECT_EQ(ofGetWindowMode(), OF_FULLSCREEN);
        // The window size is the window's own; ofGetWidth follows the orientation.
        window->swapped = true;
        // With swapped set, the 800 by 600 window reports its height, 600, as ofGetWidth, while
        // ofGetWindowWidth stays at 800.
        EXPECT_EQ(ofGetWindowWidth(), 800);
        EXPECT_EQ(ofGetWidth(), 600);
        EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log.lines());
    }));
}

TEST(ofAppRunnerAccessorsTest, ClipboardGoesThroughTheCurrentWindowAsUtf8) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        ofTestLogCapture log;
        ofSetClipboardString("x = \xE2\x82\xAC 3");
        EXPECT_EQ(window->clipboard, "x = \xE2\x82\xAC 3");
        EXPECT_EQ(ofGetClipboardString(), "x = \xE2\x82\xAC 3");
        EXPECT_TRUE(log.empty());
        // The single bad byte FF becomes U+FFFD, which is three bytes in UTF-8 (EF BF BD). The
        // warning counts bytes replaced, hence 1. Only one line is expected although the text is
        // also read back, so the getter must not log.
        ofSetClipboardString("a\xFF");
        EXPECT_EQ(ofGetClipboardString(), "a\xEF\xBF\xBD");
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[warning] ofAppRunner: ofSetClipboardString(): 1 byte(s) of "
                                           "the text are not valid UTF-8, put as U+FFFD"});
    }));
}

TEST(ofAppRunnerAccessorsTest, TitlesThatAreNotUtf8AreMendedWithAWarning) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        struct Case {
            std::string title;
            std::string shown;
            // Number of invalid bytes, each of which gets a U+FFFD of its own. Zero means the
            // title passes unchanged and without a warning.
            int replaced;
        };
        // The surrogate row shows the counting: ED A0 80 is three bytes that form no valid
        // character, so three U+FFFD come out, not one. The literal with FF is split before "b"
        // because b is a hex digit and would otherwise be read as part of the escape.
        const std::vector<Case> cases = {
            {"plain", "plain", 0},
            {"\xE2\x82\xAC and \xF0\x9F\x8E\xA8", "\xE2\x82\xAC and \xF0\x9F\x8E\xA8", 0}, // euro, palette
            {"\xEF\xBF\xBD", "\xEF\xBF\xBD", 0},                                           // U+FFFD itself
            {"a\xFF"
             "b",
             "a\xEF\xBF\xBD"
             "b",
             1},                                                                         // never a UTF-8 byte
            {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},                                 // overlong '/'
            {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},                 // surrogate
            {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 4}, // beyond U+10FFFF
            {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD", 2},                         // sequence cut short
        };
        for (const Case& c : cases) {
            // The window is shared by all rows, so its record is emptied before each title.
            window->calls.clear();
            ofTestLogCapture log;
            ofSetWindowTitle(c.title);
            EXPECT_EQ(window->calls, std::vector<std::string>{"setWindowTitle " + c.shown});
            if (c.replaced == 0) {
                EXPECT_TRUE(log.empty()) << c.shown;
            } else {
                EXPECT_EQ(log.lines(),
                          std::vector<std::string>{
                              "[warning] ofAppRunner: ofSetWindowTitle(): " + std::to_string(c.replaced) +
                              " byte(s) of the title are not valid UTF-8, "
                              "shown as U+FFFD"});
            }
        }
    }));
}

TEST(ofAppRunnerAccessorsTest, InputStateIsTheCurrentWindows) {
    expectChildPassed(runInChild([] {
        auto first = addAccessorWindow();
        auto second = addAccessorWindow();
        // Two moves are needed to tell current from previous: the second position becomes the
        // current one and the first, 10 and 20, the previous one.
        first->events().notifyMouseMoved(10, 20);
        first->events().notifyMouseMoved(30, 40);
        // Chosen explicitly, so the checks do not depend on which of the two added windows the
        // loop made current.
        ofGetMainLoop()->setCurrentWindow(first.get());
        EXPECT_EQ(ofGetMouseX(), 30);
        EXPECT_EQ(ofGetMouseY(), 40);
        EXPECT_EQ(ofGetPreviousMouseX(), 10);
        EXPECT_EQ(ofGetPreviousMouseY(), 20);

        first->events().notifyKeyPressed('a');
        first->events().notifyMousePressed(30, 40, OF_MOUSE_BUTTON_RIGHT);
        // Without an argument the question is whether anything is held down; with one it is about
        // that key or button alone, so 'b' and the left button must answer false.
        EXPECT_TRUE(ofGetKeyPressed());
        EXPECT_TRUE(ofGetKeyPressed('a'));
        EXPECT_FALSE(ofGetKeyPressed('b'));
        EXPECT_TRUE(ofGetMousePressed());
        EXPECT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT));
        EXPECT_FALSE(ofGetMousePressed(OF_MOUSE_BUTTON_LEFT));

        // No event was sent to the second window, so it must answer with untouched state even
        // while a key and a button are held in the first.
        ofGetMainLoop()->setCurrentWindow(second.get());
        EXPECT_EQ(ofGetMouseX(), 0);
        EXPECT_FALSE(ofGetKeyPressed());
        EXPECT_FALSE(ofGetMousePressed());

        ofGetMainLoop()->setCurrentWindow(first.get());
        // The releases go to the first window after switching back to it. The right button was the
        // only one down, so the question about any button turns false as well.
        first->events().notifyKeyReleased('a');
        first->events().notifyMouseReleased(30, 40, OF_MOUSE_BUTTON_RIGHT);
        EXPECT_FALSE(ofGetKeyPressed('a'));
        EXPECT_FALSE(ofGetMousePressed());
    }));
}

TEST(ofAppRunnerAccessorsTest, SetFrameRateTurnsPacingOnAndZeroTurnsItOff) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        ofCoreEvents& events = window->events();
        EXPECT_EQ(ofGetFrameRate(), 60.f); // the counter's target before any frame
        // The measured rate and the target are separate values: 60 comes from the counter, while a
        // target of 0 means that no pacing is set.
        EXPECT_EQ(ofGetTargetFrameRate(), 0.f);

        ofSetFrameRate(40);
        EXPECT_TRUE(events.frameRateSet);
        EXPECT_EQ(events.targetRate, 40.f);
        // The period is one second divided by the rate: 1,000,000,000 / 40 = 25,000,000
        // nanoseconds. At 50 it is 20,000,000, as checked further down.
        EXPECT_EQ(events.timer.getNanosPerPeriod(), 25000000u);
        EXPECT_EQ(ofGetTargetFrameRate(), 40.f);

        // The same rate again keeps the cadence.
        const unsigned long long wakeSeconds = events.timer.getNextWakeSeconds();
        // The wake time is held as seconds and nanoseconds, so both parts must be saved and
        // compared.
        const unsigned long long wakeNanos = events.timer.getNextWakeNanos();
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a restart would move the wake
        ofSetFrameRate(40);
        EXPECT_EQ(events.timer.getNextWakeSeconds(), wakeSeconds);
        EXPECT_EQ(events.timer.getNextWakeNanos(), wakeNanos);
        ofSetFrameRate(50);
        EXPECT_EQ(events.timer.getNanosPerPeriod(), 20000000u);

        ofSetFrameRate(0);
        EXPECT_FALSE(events.frameRateSet);
        EXPECT_EQ(ofGetTargetFrameRate(), 0.f);
    }));
}

TEST(ofAppRunnerAccessorsTest, PacedFramesAreAtLeastAPeriodApart) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        ofSetFrameRate(50);
        // Each tick comes a period after the one before (or after a late frame),
        // so however loaded the machine, five frames take five periods or more.
        const std::uint64_t start = ofGetElapsedTimeMicros();
        for (int frame = 0; frame < 5; ++frame) {
            // Drawing the window directly is enough to advance its frame count, so this test needs
            // neither an app nor a pass of the main loop.
            window->draw();
        }
        EXPECT_GE(ofGetElapsedTimeMicros() - start, 5u * 20000u);
        EXPECT_EQ(ofGetFrameNum(), 5u);
        EXPECT_GT(ofGetLastFrameTime(), 0.0);
    }));
}

TEST(ofAppRunnerAccessorsTest, BadFrameRatesAreRefusedOrBounded) {
    expectChildPassed(runInChild([] {
        auto window = addAccessorWindow();
        ofCoreEvents& events = window->events();
        struct Case {
            float rate;
            // Expected frameRateSet once the bad rate has been given. It is true in every row,
            // since a refused rate leaves the earlier pacing on and a bounded one sets its own.
            bool pacing; // afterwards
            float target;
            std::string log;
        };
        // Two outcomes are covered. Rates of -1, nan and -inf are refused with an error, so the
        // target stays at the 30 set beforehand. Positive rates outside 1 to 1000 are moved to the
        // nearer bound with a warning, so 0.25 gives 1 and 5000 gives 1000. The log text names the
        // rate as given, not the bounded one.
        const std::vector<Case> cases = {
            {-1.f, true, 30.f,
             "[ error ] ofAppRunner: ofSetFrameRate(): frame rate -1 is neither positive nor 0, pacing left "
             "unchanged"},
            {std::nanf(""), true, 30.f,
             "[ error ] ofAppRunner: ofSetFrameRate(): frame rate nan is neither positive nor 0, pacing left "
             "unchanged"},
            {-INFINITY, true, 30.f,
             "[ error ] ofAppRunner: ofSetFrameRate(): frame rate -inf is neither positive nor 0, pacing "
             "left "
             "unchanged"},
            {0.25f, true, 1.f,
             "[warning] ofAppRunner: ofSetFrameRate(): frame rate 0.25 is below the minimum of 1, using 1"},
            {1e-30f, true, 1.f,
             "[warning] ofAppRunner: ofSetFrameRate(): frame rate 1e-30 is below the minimum of 1, using 1"},
            {5000.f, true, 1000.f,
             "[warning] ofAppRunner: ofSetFrameRate(): frame rate 5000 is above the maximum of 1000, using "
             "1000"},
            {INFINITY, true, 1000.f,
             "[warning] ofAppRunner: ofSetFrameRate(): frame rate inf is above the maximum of 1000, using "
             "1000"},
        };
        for (const Case& c : cases) {
            // Each row starts again from 30, which is neither bound, so "left unchanged" can be
            // told from "bounded". It is set before the capture opens, leaving only the bad rate's
            // line to compare.
            ofSetFrameRate(30);
            ofTestLogCapture log;
            ofSetFrameRate(c.rate);
            EXPECT_EQ(events.frameRateSet, c.pacing) << c.rate;
            EXPECT_EQ(events.targetRate, c.target) << c.rate;
            // The timer must agree with the target as well: 30 gives 1e9 / 30, rounded to
            // 33,333,333 nanoseconds, and 1000 gives 1,000,000.
            EXPECT_EQ(events.timer.getNanosPerPeriod(),
                      static_cast<std::uint64_t>(std::llround(1e9 / c.target)))
                << c.rate;
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.log});
        }
    }));
}

namespace {

// Calls ofExit(status) in the named callback.
class ExitingApp : public ofRecordingApp {
public:
    ExitingApp(std::string when, int status) : when(std::move(when)), status(status) {}
    // The base class runs first in each override, so the callback is already recorded when the
    // exit is requested.
    void setup() override {
        ofRecordingApp::setup();
        exitIf("setup");
    }
    void update() override {
        ofRecordingApp::update();
        exitIf("update");
    }
    void draw() override {
        ofRecordingApp::draw();
        exitIf("draw");
    }

private:
    // when is a std::string, so this compares the text and not the pointers. ofExit returns to the
    // caller here, and the callback then finishes normally.
    void exitIf(const char* callback) {
        if (when == callback) {
            ofExit(status);
        }
    }
    std::string when;
    int status;
};

} // namespace

TEST(ofAppRunnerAccessorsTest, ExitEndsTheRunAfterThePassWithItsStatus) {
    struct Case {
        const char* when;
        int status;
        std::vector<std::string> calls;
    };
    // calls is the full expected sequence. An exit asked for in setup must prevent the first
    // update and draw, giving just setup and exit; one asked for in draw follows a complete first
    // pass. The statuses 3 and 42 show that the number given to ofExit is carried through.
    const std::vector<Case> cases = {
        {"setup", 3, {"setup", "exit"}},
        {"update", 0, {"setup", "update", "exit", "draw"}},
        {"draw", 42, {"setup", "update", "draw", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // One child per row, because the run and its exit status act on the process-wide main loop
        // and must not carry over to the next row.
        expectChildPassed(runInChild([&c] {
            auto window = addAccessorWindow();
            auto app = std::make_shared<ExitingApp>(c.when, c.status);
            // Capturing from the verbose level up makes the empty-log check strict: a normal exit
            // must not log even a low-level message.
            ofTestLogCapture log(OF_LOG_VERBOSE);
            // ofRunApp returns here once the run is over. The test keeps its own pointers to app
            // and window, so both can still be inspected afterwards.
            EXPECT_EQ(ofRunApp(app), c.status);
            EXPECT_EQ(app->calls, c.calls);
            EXPECT_TRUE(window->shouldClose);
            EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log.lines());
        }));
    }
}
