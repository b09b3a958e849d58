/*
 * Calls an application's event-argument overloads by hand, with no window or loop, and checks
 * which plain-argument callback each one reaches. The recording application keeps the callbacks as
 * lines of text in calls, so one comparison covers the callback, its order and its converted
 * arguments. Pointer positions arrive as floats and are cut to ints; moves, drags, presses and
 * releases also store them in mouseX and mouseY, while the other pointer and touch events must
 * not. Sound buffers take a path of their own, down to a raw pointer with frame and channel
 * counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ofBaseApp.h"
#include "ofRecordingApp.h"

TEST(ofBaseAppTest, PointerPositionsTruncateTowardZero) {
    const struct {
        float x, y;
        int expectedX, expectedY;
    } table[] = {
        {100.9f, 50.2f, 100, 50},
        {-0.5f, -0.5f, 0, 0},
        {-3.7f, 2.999f, -3, 2},
        {0.f, 767.99f, 0, 767},
        // Values an int cannot hold saturate; NaN reads as 0.
        {std::numeric_limits<float>::quiet_NaN(), 1e20f, 0, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        // A new application for each row, so a position left by the row before cannot satisfy the
        // check. Its fields start at 0, so for rows that expect 0 it is the recorded line that
        // proves the call arrived.
        ofRecordingApp app;
        ofMouseEventArgs moved(ofMouseEventArgs::Moved, row.x, row.y);
        app.mouseMoved(moved);
        EXPECT_EQ(app.mouseX, row.expectedX);
        EXPECT_EQ(app.mouseY, row.expectedY);
        EXPECT_EQ(app.calls.back(),
                  "mouseMoved " + std::to_string(row.expectedX) + " " + std::to_string(row.expectedY));
    }
}

// Coordinates and button differ from event to event, so a field or argument left over from the one
// before would show: 1.5, 2.5 with button 1 must read 1 2 1, and the press after it 3 4 2.
TEST(ofBaseAppTest, ButtonAdaptersTrackTheMouseAndPassTheButton) {
    ofRecordingApp app;
    EXPECT_EQ(app.mouseX, 0);
    EXPECT_EQ(app.mouseY, 0);
    ofMouseEventArgs dragged(ofMouseEventArgs::Dragged, 1.5f, 2.5f, 1);
    app.mouseDragged(dragged);
    EXPECT_EQ(app.mouseX, 1);
    ofMouseEventArgs pressed(ofMouseEventArgs::Pressed, 3.5f, 4.5f, 2);
    app.mousePressed(pressed);
    EXPECT_EQ(app.mouseY, 4);
    ofMouseEventArgs released(ofMouseEventArgs::Released, 5.5f, 6.5f, 4);
    app.mouseReleased(released);
    EXPECT_EQ(app.mouseX, 5);
    EXPECT_EQ(app.mouseY, 6);
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"mouseDragged 1 2 1", "mousePressed 3 4 2", "mouseReleased 5 6 4"}));
}

TEST(ofBaseAppTest, ScrollEnterExitAndTouchLeaveTheMouseFields) {
    ofRecordingApp app;
    // Gives the mouse fields a known position, 10 and 20, that none of the later events may
    // overwrite.
    ofMouseEventArgs moved(ofMouseEventArgs::Moved, 10.f, 20.f);
    app.mouseMoved(moved);
    ofMouseEventArgs scrolled(ofMouseEventArgs::Scrolled, 30.7f, 40.f, 0, 0.25f, -1.5f);
    app.mouseScrolled(scrolled);
    ofMouseEventArgs entered(ofMouseEventArgs::Entered, 50.f, 60.f);
    app.mouseEntered(entered);
    ofMouseEventArgs exited(ofMouseEventArgs::Exited, 70.f, 80.f);
    app.mouseExited(exited);
    // One argument object of type down serves all five touch calls: the overload that is called
    // decides the callback, not the type stored in the arguments.
    ofTouchEventArgs touch(ofTouchEventArgs::down, 90.9f, 100.1f, 7);
    app.touchDown(touch);
    app.touchMoved(touch);
    app.touchUp(touch);
    app.touchDoubleTap(touch);
    app.touchCancelled(touch);
    EXPECT_EQ(app.mouseX, 10);
    EXPECT_EQ(app.mouseY, 20);
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"mouseMoved 10 20", "mouseScrolled 30 40 0.250000 -1.500000",
                                        "mouseEntered 50 60", "mouseExited 70 80", "touchDown 90 100 7",
                                        "touchMoved 90 100 7", "touchUp 90 100 7", "touchDoubleTap 90 100 7",
                                        "touchCancelled 90 100 7"}));
}

// Uses the base class itself, so the default callbacks run. The calls without an expectation pass
// by returning; the mouse checks at the end show that position tracking belongs to the base class
// and needs no override.
TEST(ofBaseAppTest, AppThatOverridesNothingIsANoOp) {
    ofBaseApp app;
    ofEventArgs none;
    app.setup(none);
    app.update(none);
    app.draw(none);
    app.exit(none);
    ofKeyEventArgs key(ofKeyEventArgs::Pressed, 'a', 0, 0, 'a');
    app.keyPressed(key);
    app.keyReleased(key);
    ofResizeEventArgs resize(1, 2);
    app.windowResized(resize);
    ofDragInfo drag;
    app.dragged(drag);
    ofMessage message("m");
    app.messageReceived(message);
    ofMouseEventArgs scrolled(ofMouseEventArgs::Scrolled, 3.f, 4.f);
    app.mouseScrolled(scrolled);
    EXPECT_EQ(app.mouseX, 0);
    ofMouseEventArgs moved(ofMouseEventArgs::Moved, 3.f, 4.f);
    app.mouseMoved(moved);
    EXPECT_EQ(app.mouseX, 3);
    EXPECT_EQ(app.mouseY, 4);
}

TEST(ofBaseAppTest, SoundCallbacksChainDownToReceivedAndRequested) {
    // Overrides only the lowest callbacks, so a buffer handed to audioIn or audioOut must be
    // passed down by the base class to get here.
    struct SoundApp : ofBaseApp {
        float* in = nullptr;
        int inFrames = 0, inChannels = 0;
        float* out = nullptr;
        int outFrames = 0, outChannels = 0;
        void audioReceived(float* input, int bufferSize, int nChannels) override {
            in = input;
            inFrames = bufferSize;
            inChannels = nChannels;
        }
        void audioRequested(float* output, int bufferSize, int nChannels) override {
            out = output;
            outFrames = bufferSize;
            outChannels = nChannels;
        }
    } app;
    ofSoundBuffer buffer(256, 2);
    buffer.setDeviceID(3);
    buffer.setTickCount(99);
    app.audioIn(buffer);
    // The same address means the callback works on the buffer's own storage; on the output side,
    // samples written through the pointer therefore land in the buffer without a copy back. The
    // size passed is 256 frames per channel, not the total over both channels.
    EXPECT_EQ(app.in, buffer.getBuffer().data());
    EXPECT_EQ(app.inFrames, 256);
    EXPECT_EQ(app.inChannels, 2);
    app.audioOut(buffer);
    EXPECT_EQ(app.out, buffer.getBuffer().data());
    EXPECT_EQ(app.outFrames, 256);
    EXPECT_EQ(app.outChannels, 2);
}
