// The GLFW window in this process, on an X server of the test's own, with
// real input injected through XTest.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "ofAppGLFWWindow.h"
#include "ofGLProgrammableRenderer.h"
#include "ofAppGLFWWindowInput.h"
#include "ofAppRunner.h"
#include "ofBaseTypes.h"
#include "ofColor.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofTestLogChannel.h"

// Declared by hand, so glfw3native.h and the Xlib headers and macros it brings in are not needed
// here. An X window ID is an unsigned long, which is why the return type matches without them.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

// An upper bound, not a delay: a wait ends as soon as its condition holds, so only a failing test
// takes this long.
constexpr double waitSeconds = 60;
// The code point expected for a key that has no character. It differs from the 0 that generic
// modifier entries carry, so the two kinds of record never compare equal.
constexpr uint32_t noChar = 0xFFFFFFFFu;

// One key event as a listener saw it: type is 0 for a press and 1 for a release. Equality covers
// the type too, so a release has to be compared with a record built with type 1, not with the
// press itself.
struct KeyRecord {
    int type;
    int key;
    int keycode;
    uint32_t codepoint;
    bool operator==(const KeyRecord& o) const {
        return type == o.type && key == o.key && keycode == o.keycode && codepoint == o.codepoint;
    }
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// KeyRecord. The cast makes noChar print as -1 instead of 4294967295.
void PrintTo(const KeyRecord& r, std::ostream* os) {
    *os << "{" << (r.type == 0 ? "pressed" : "released") << " key " << r.key << " keycode " << r.keycode
        << " codepoint " << static_cast<int>(r.codepoint) << "}";
}

// There is no equality here: the tests compare single fields, or reduce the records to pairs of
// type and button, because the number of moves between button events is not fixed.
struct MouseRecord {
    int type;
    float x, y;
    int button;
    float scrollY;
};

// Events keep the address of the recorder that listens to them, so it must not be copied or moved
// after listen().
struct Recorder {
    std::vector<KeyRecord> keys;
    std::vector<MouseRecord> mice;
    std::vector<std::pair<int, int>> resizes;
    int exits = 0;
    int draws = 0;

    // Presses and releases share one list, which keeps their order relative to each other.
    void key(ofKeyEventArgs& a) { keys.push_back({a.type, a.key, a.keycode, a.codepoint}); }
    // All seven mouse events end up here, so index 0 is the first of any kind. Tests that need
    // only buttons filter by type.
    void mouse(ofMouseEventArgs& a) { mice.push_back({a.type, a.x, a.y, a.button, a.scrollY}); }
    void resized(ofResizeEventArgs& a) { resizes.emplace_back(a.width, a.height); }
    void exited(ofEventArgs&) { ++exits; }
    void drawn(ofEventArgs&) { ++draws; }

    // Nothing before this call is recorded. Most tests therefore show the window first and listen
    // afterwards, which keeps the pointer's arrival out of the lists.
    void listen(ofCoreEvents& e) {
        e.keyPressed.add(this, &Recorder::key, 0);
        e.keyReleased.add(this, &Recorder::key, 0);
        for (auto* ev : {&e.mouseMoved, &e.mouseDragged, &e.mousePressed, &e.mouseReleased, &e.mouseScrolled,
                         &e.mouseEntered, &e.mouseExited})
            ev->add(this, &Recorder::mouse, 0);
        e.windowResized.add(this, &Recorder::resized, 0);
        e.exit.add(this, &Recorder::exited, 0);
        e.draw.add(this, &Recorder::drawn, 0);
    }
};

// Every press has one release of the same key, keycode and code point
// (repeats report the press again), and nothing is left held.
void expectEveryPressReleasedAsPressed(const std::vector<KeyRecord>& keys, const ofCoreEvents& events) {
    // The first press of each key still down, by its key code. If Shift+a went down as 'A' and
    // came up as 'a', the release would find no entry and 'A' would stay behind, giving two
    // failures.
    std::map<int, KeyRecord> held;
    for (const KeyRecord& k : keys) {
        const auto it = held.find(k.key);
        if (k.type == 0) {
            // A second press while an entry exists is a repeat, and the entry keeps the first
            // press to compare with.
            if (it == held.end()) {
                held.emplace(k.key, k);
            } else {
                EXPECT_EQ(k, it->second) << "a repeat reports other codes than its press";
            }
            continue;
        }
        if (it == held.end()) {
            ADD_FAILURE() << "released without a press: " << ::testing::PrintToString(k);
            continue;
        }
        // The expected release is the stored press with type 1. The lookup already matched the
        // key, so this catches a release with another keycode or code point.
        EXPECT_EQ(k, (KeyRecord{1, it->second.key, it->second.keycode, it->second.codepoint}));
        // Once erased, the same key may go down again as a new press.
        held.erase(it);
    }
    for (const auto& h : held) {
        ADD_FAILURE() << "never released: " << ::testing::PrintToString(h.second);
    }
    // The key -1 asks whether any key at all is held.
    EXPECT_FALSE(events.getKeyPressed(-1));
    EXPECT_TRUE(events.pressedKeys.empty());
}

// Side codes and characters of the first presses, in order (generic
// modifier codes, which carry keycode 0, left out).
std::vector<int> firstPresses(const std::vector<KeyRecord>& keys) {
    std::vector<int> pressed;
    // operator[] adds a key not seen before as false, so its first press counts.
    std::map<int, bool> down;
    for (const KeyRecord& k : keys) {
        if (k.keycode == 0) continue;
        // A repeat finds the key already down and is dropped, while a press after a release is
        // listed again.
        if (k.type == 0 && !down[k.key]) pressed.push_back(k.key);
        down[k.key] = k.type == 0;
    }
    return pressed;
}

// GoogleTest builds a new fixture for each test, so each one gets a display server of its own and
// no lock state, focus or clipboard carries over from the test before.
class ofAppGLFWWindowTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the server
    // without checking it again.
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ASSERT_TRUE(x.ok());
    }

    // Made as the main loop makes windows, so it is current for the accessors.
    std::shared_ptr<ofAppGLFWWindow> open(const ofGLFWWindowSettings& settings = ofGLFWWindowSettings()) {
        // The cast gives null if the main loop made some other kind of window. A window whose
        // native creation failed still comes back as an object, with a null window context.
        auto w = std::dynamic_pointer_cast<ofAppGLFWWindow>(ofGetMainLoop()->createWindow(settings));
        // Otherwise an Escape press, which the key test sends, would ask the main loop to quit.
        ofGetMainLoop()->escapeQuitsLoop = false;
        return w;
    }

    // Needs a window with a native window behind it. The ID changes when a window is closed and
    // set up again, so ask for it anew rather than keep it.
    static XWindowId xid(ofAppGLFWWindow& w) {
        return glfwGetX11Window(static_cast<GLFWwindow*>(w.getWindowContext()));
    }

    // Updates, draws and polls until pred() holds.
    template <typename Pred> bool pump(ofAppGLFWWindow& w, Pred pred, double seconds = waitSeconds) {
        // A predicate that always returns false turns this into "run frames for that many
        // seconds"; the false result is then ignored on purpose. With a real predicate the result
        // must be checked, since false means the time ran out.
        return e2e::waitUntil(
            [&] {
                // The first update is what makes a new window visible, so show() depends on this
                // call.
                w.update();
                w.draw();
                // Takes no window: GLFW delivers the pending events of all windows in the process,
                // so pumping one window also feeds the others.
                ofAppGLFWWindow::pollEvents();
                // Tested right after the poll, so the predicate sees what this round delivered.
                return pred();
            },
            seconds);
    }

    // Shows the window and puts the pointer over it: with nothing managing
    // focus, keys go to the window under the pointer.
    void show(ofAppGLFWWindow& w) {
        // The pointer can only select a window that is already on screen. A failed assertion here
        // leaves this helper, not the test that called it.
        ASSERT_TRUE(pump(w, [&] { return x.isViewable(xid(w)); }));
        // A place near the corner that the tests do not use themselves, so their own pointer moves
        // are real movements and produce events.
        x.movePointer(xid(w), 5, 5);
        // Lets the enter and move events caused by the line above arrive before the caller starts
        // to record.
        pump(
            w, [] { return false; }, 0.2);
    }

    // Declared before x, so the server is started before the connection object is built and is
    // destroyed after it.
    e2e::VirtualDisplay server;
    e2e::X x;
};

TEST_F(ofAppGLFWWindowTest, DefaultWindowIsHiddenUntilTheFirstUpdate) {
    // Started before the window opens and at the verbose level, since the one entry expected at
    // the end is logged during setup.
    ofTestLogCapture log(OF_LOG_VERBOSE);
    auto w = open();
    ASSERT_TRUE(w);
    ASSERT_NE(w->getWindowContext(), nullptr);
    EXPECT_EQ(w->getPixelScale(), 1);
    EXPECT_EQ(w->getWidth(), 1024);
    EXPECT_EQ(w->getHeight(), 768);
    EXPECT_EQ(w->getWindowSize(), ofVec3f(1024, 768, 0));
    // The size of the virtual screen. The full-screen and game mode tests expect the same 1280 x
    // 1024.
    EXPECT_EQ(w->getScreenSize(), ofVec3f(1280, 1024, 0));
    EXPECT_EQ(w->getWindowMode(), OF_WINDOW);
    ASSERT_TRUE(w->renderer());
    EXPECT_EQ(w->renderer()->getType(), "GL");
    EXPECT_EQ(w->getNSGLContext(), nullptr);
    EXPECT_EQ(w->getCocoaWindow(), nullptr);

    // Read from the current context, which is the new window's because open() goes through the
    // main loop.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    auto* handle = static_cast<GLFWwindow*>(w->getWindowContext());
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_DECORATED), 1);
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_RESIZABLE), 1);

    // Set up, drawn once, polled: still hidden until an update.
    w->draw();
    // Polling alone must not show the window either, which is why pump() cannot be used up to this
    // point: it would update.
    ofAppGLFWWindow::pollEvents();
    x.sync();
    EXPECT_FALSE(x.isViewable(xid(*w)));
    w->update();
    // The server maps the window in its own time, so this waits, but without any further update:
    // the single one above has to be enough.
    EXPECT_TRUE(e2e::waitUntil([&] { return x.isViewable(xid(*w)); }, waitSeconds));

    const auto entries = log.entries();
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
    EXPECT_EQ(entries[0].level, OF_LOG_VERBOSE);
    EXPECT_EQ(entries[0].module, "");
    // rfind with position 0 is a test for a prefix; the version text after it depends on the
    // driver.
    EXPECT_EQ(entries[0].message.rfind("GL Version:", 0), 0u) << entries[0].message;
}

TEST_F(ofAppGLFWWindowTest, RequestedPlaceAndSizeAreKeptAndAnInvisibleWindowStaysHidden) {
    ofGLFWWindowSettings s;
    s.width = 300;
    s.height = 200;
    s.position = ofVec2f(120, 60);
    s.hasPosition = true;
    s.visible = false;
    auto w = open(s);
    ASSERT_NE(w->getWindowContext(), nullptr);
    // Half a second of updates, each of which would show an ordinary window, so visible = false
    // has to hold against them.
    pump(
        *w, [] { return false; }, 0.5);
    EXPECT_FALSE(x.isViewable(xid(*w)));
    EXPECT_EQ(w->getWindowPosition(), ofVec3f(120, 60, 0));
    EXPECT_EQ(w->getWidth(), 300);
    EXPECT_EQ(w->getHeight(), 200);
}

TEST_F(ofAppGLFWWindowTest, SecondSetupLogsThreeLinesAndKeepsTheWindow) {
    auto w = open();
    ASSERT_NE(w->getWindowContext(), nullptr);
    // Kept only to compare the pointer afterwards.
    void* before = w->getWindowContext();
    // Starts after the window was opened, so it holds only what the second setup logs.
    ofTestLogCapture log;
    ofGLFWWindowSettings other;
    // Differs from the default width of 1024, so the last check can tell whether these settings
    // were taken over.
    other.width = 300;
    w->setup(other);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ error ] window already setup, probably you are mixing old and new style setup",
                  "[ error ] call only ofCreateWindow(settings) or ofSetupOpenGL(...)",
                  "[ error ] calling window->setup() after ofCreateWindow() is not necesary and won't do "
                  "anything"}));
    EXPECT_EQ(w->getWindowContext(), before);
    EXPECT_EQ(w->getWidth(), 1024);
}

TEST_F(ofAppGLFWWindowTest, OpenGL3RequestGetsTheProgrammableRendererOnACoreContext) {
    // 3.0 and 3.2 are below what the shaders need and 3.3 is exactly enough. For 3.2 the version
    // number below must come out as at least 33, not 32.
    for (int minor : {0, 2, 3}) {
        SCOPED_TRACE(minor);
        ofTestLogCapture log;
        ofGLFWWindowSettings s;
        s.setGLVersion(3, minor);
        auto w = open(s);
        ASSERT_TRUE(w);
        // A raised version is not reported: no entry may appear at the default capture level.
        EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log.lines());
        ASSERT_NE(w->getWindowContext(), nullptr);
        ASSERT_TRUE(w->renderer());
        EXPECT_EQ(w->renderer()->getType(), ofGLProgrammableRenderer::TYPE);
        auto gl = std::dynamic_pointer_cast<ofBaseGLRenderer>(w->renderer());
        ASSERT_TRUE(gl);
        // The shaders need 3.3: an older request gets at least that, as a core profile.
        EXPECT_GE(gl->getGLVersionMajor() * 10 + gl->getGLVersionMinor(), 33);
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
        // The window is closed and the main loop run before the next version. With its only window
        // closed, loop() returns instead of running on, so each pass starts without an open
        // window.
        w->close();
        ofGetMainLoop()->loop();
    }
}

TEST_F(ofAppGLFWWindowTest, UnsupportedOpenGLVersionIsRefusedWithoutANativeWindow) {
    ofTestLogCapture log;
    ofGLFWWindowSettings s;
    s.setGLVersion(9, 9);
    auto w = open(s);
    // A refused window is still an object. What shows the refusal is the null context and the
    // missing renderer, checked below.
    ASSERT_TRUE(w);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
    EXPECT_EQ(entries[0].level, OF_LOG_ERROR);
    EXPECT_EQ(entries[0].module, "ofAppGLFWWindow");
    EXPECT_NE(entries[0].message.find("OpenGL 9.9"), std::string::npos) << entries[0].message;
    EXPECT_EQ(w->getWindowContext(), nullptr);
    EXPECT_FALSE(w->renderer());
    // Asks the server itself, so a native window that was made and then forgotten by the object
    // would still be found.
    EXPECT_EQ(x.findWindow(getpid(), false), 0u);
    // This is what lets a main loop that holds such a window come to an end.
    EXPECT_TRUE(w->getWindowShouldClose());
    // Update, draw and close must all accept a window with nothing behind it, as a sketch may call
    // them without checking.
    w->update();
    w->draw();
    w->close();
    // Would hang here if the main loop went on waiting for the refused window.
    EXPECT_EQ(ofGetMainLoop()->loop(), 0);
}

TEST_F(ofAppGLFWWindowTest, FailedCreationKeepsTheRendererWithoutANativeWindow) {
    // Width and height have defaults, so only the rows about size need to name them.
    struct Case {
        const char* name;
        ofWindowMode mode;
        int monitor;
        int glMinor;
        std::string lastMessage;
        int width = 1024;
        int height = 768;
    };
    // Each row has a single reason to fail: the minor version is 1 except in the row for 2.9, and
    // the monitor is 0 except in the two game mode rows.
    const Case cases[] = {
        {"game mode on a monitor past the list", OF_GAME_MODE, 3, 1, "couldn't find any monitors"},
        {"game mode on a negative monitor", OF_GAME_MODE, -1, 1, "couldn't find any monitors"},
        // GLFW refuses version 2.9 itself, with an error of its own first.
        {"a version GLFW refuses", OF_WINDOW, 0, 9, "couldn't create GLFW window"},
        // GLFW asserts on a negative size, and X ends the process on sizes
        // past 16 bits: both are refused before GLFW sees them.
        {"a negative size", OF_WINDOW, 0, 1, "couldn't create GLFW window", -5, 100},
        {"a size past the window system's range", OF_WINDOW, 0, 1, "couldn't create GLFW window", 1024,
         65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofGLFWWindowSettings s;
        s.windowMode = c.mode;
        s.monitor = c.monitor;
        // Only the minor version is set, so the major one keeps its default of 2 and the third row
        // asks for 2.9.
        s.glVersionMinor = c.glMinor;
        s.width = c.width;
        s.height = c.height;
        auto w = open(s);
        ASSERT_TRUE(w);
        const auto entries = log.entries();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(entries.empty());
        for (const auto& e : entries) {
            EXPECT_EQ(e.level, OF_LOG_ERROR);
            EXPECT_EQ(e.module, "ofAppGLFWWindow");
        }
        EXPECT_EQ(entries.back().message, c.lastMessage);
        // A missing monitor is reported by its own entry alone. The other rows log the reason
        // first and then the general failure to create the window, so they give two.
        EXPECT_EQ(entries.size(), c.mode == OF_GAME_MODE ? 1u : 2u) << ::testing::PrintToString(entries);
        EXPECT_EQ(w->getWindowContext(), nullptr);
        // Unlike the unsupported version in the test before, these failures leave a renderer, so
        // code that reaches for it still finds one.
        ASSERT_TRUE(w->renderer());
        EXPECT_EQ(w->renderer()->getType(), "GL");
        EXPECT_TRUE(w->getWindowShouldClose());
        w->update();
        w->draw();
    }
    // Checked after all the rows, so a native window left by any of them would show up.
    EXPECT_EQ(x.findWindow(getpid(), false), 0u);
}

TEST_F(ofAppGLFWWindowTest, CloseDisablesEventsOnceAndSetupWorksAgain) {
    auto w = open();
    Recorder r;
    r.listen(w->events());
    w->close();
    EXPECT_EQ(w->getWindowContext(), nullptr);
    // The second close finds no native window and must change nothing.
    w->close();
    // Sent by hand, since no native window is left to cause them. Drawing and keys are held back
    // from listeners once the window is closed, but a resize still gets through, as the counts
    // below show.
    w->events().notifyDraw();
    w->events().notifyKeyPressed('a', 65, 38, 'a');
    w->events().notifyWindowResized(10, 20);
    EXPECT_EQ(r.draws, 0);
    EXPECT_TRUE(r.keys.empty());
    EXPECT_EQ(r.resizes, (std::vector<std::pair<int, int>>{{10, 20}}));
    // With no window to ask, the clipboard reads as an empty string.
    EXPECT_EQ(w->getClipboardString(), "");

    w->setup(ofGLFWWindowSettings());
    ASSERT_NE(w->getWindowContext(), nullptr);
    // Waits for the window to become visible, so it fails if the second setup made a window that
    // never shows.
    show(*w);
}

// A window set up again after close starts as a new one: its remembered mode,
// frame count since resize, held buttons and pixel scale are reset, and its
// events run again.
TEST_F(ofAppGLFWWindowTest, SetupAfterCloseWorksLikeANewWindow) {
    struct Case {
        const char* name;
        ofWindowMode mode;
        int decorated;
    };
    // Both modes are needed: the full-screen row shows that close forgets the mode and setup
    // applies it again, the windowed row that the decorations are there after the second setup.
    const Case cases[] = {{"full screen", OF_FULLSCREEN, 0}, {"windowed", OF_WINDOW, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofGLFWWindowSettings s;
        s.windowMode = c.mode;
        auto w = open(s);
        ASSERT_NE(w->getWindowContext(), nullptr);
        show(*w);
        // Held at close: a button, for the drag state.
        x.button(1, true);
        // The window must have seen the press before it closes, or there would be no held button
        // to reset.
        ASSERT_TRUE(pump(*w, [&] { return w->events().getMousePressed(OF_MOUSE_BUTTON_LEFT); }));
        w->close();
        // Goes up only after the native window is gone, so no release event can clear the state;
        // the reset at close has to do it.
        x.button(1, false);
        // A closed window reports the windowed mode, even in the full-screen row.
        EXPECT_EQ(w->getWindowMode(), OF_WINDOW);
        EXPECT_FALSE(w->events().getMousePressed(-1));

        w->setup(s);
        ASSERT_NE(w->getWindowContext(), nullptr);
        EXPECT_EQ(w->getWindowMode(), c.mode);
        EXPECT_EQ(w->getPixelScale(), 1);
        auto* handle = static_cast<GLFWwindow*>(w->getWindowContext());
        EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_DECORATED), c.decorated);
        // Listens before show(), unlike most tests, because the frames drawn inside show() are
        // what the draw count checks.
        Recorder r;
        r.listen(w->events());
        show(*w);
        EXPECT_GT(r.draws, 0) << "the events stayed disabled";
        // Moves, not drags: no button is held in the new window.
        x.movePointer(xid(*w), 40, 30);
        // show() left the pointer at 5,5, so an x of 40 can only come from this move.
        ASSERT_TRUE(pump(*w, [&] { return !r.mice.empty() && r.mice.back().x == 40; }));
        // A button remembered from before the close would make this Dragged.
        EXPECT_EQ(r.mice.back().type, ofMouseEventArgs::Moved);
        x.key("a", true);
        x.key("a", false);
        ASSERT_TRUE(pump(*w, [&] { return r.keys.size() >= 2; }));
        // Index 0 is the press; the wait above also took in the release.
        EXPECT_EQ(r.keys[0], (KeyRecord{0, 'a', GLFW_KEY_A, 'a'}));
        w->close();
    }
}

// Resized from outside past what the GL implementation can draw, the window
// skips drawing and swapping with one warning, keeps polling, and draws
// again once it is smaller.
TEST_F(ofAppGLFWWindowTest, WindowResizedBeyondWhatCanBeDrawnSkipsFramesUntilSmaller) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    ofTestLogCapture log;
    // xdotool takes the window ID as text.
    const std::string id = std::to_string(xid(*w));
    // A separate process does the resize, so the window learns of it only through the events it
    // polls. 32767 is the largest signed 16-bit value.
    e2e::Child grow("xdotool", {"windowsize", id, "32767", "32767"});
    ASSERT_TRUE(grow.wait(waitSeconds));
    // The reported width follows the real one even though nothing can be drawn at that size.
    ASSERT_TRUE(pump(*w, [&] { return w->getWidth() == 32767; })) << w->getWidth();
    // Counted only once the large size has been reported, since frames before that may still be
    // drawn. From here on the count must stand still.
    const int drawsWhenLarge = r.draws;
    pump(
        *w, [] { return false; }, 0.5);
    EXPECT_EQ(r.draws, drawsWhenLarge);
    const auto entries = log.entries();
    // Many frames are skipped in that half second, but the warning comes once, not once per frame.
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
    EXPECT_EQ(entries[0].level, OF_LOG_WARNING);
    EXPECT_EQ(entries[0].module, "ofAppGLFWWindow");
    EXPECT_EQ(entries[0].message.rfind("framebuffer 32767 x 32767 is larger than the renderer can draw", 0),
              0u)
        << entries[0].message;

    // Still polling: input arrives while nothing is drawn.
    x.key("a", true);
    x.key("a", false);
    EXPECT_TRUE(pump(*w, [&] { return r.keys.size() >= 2; }));

    e2e::Child shrink("xdotool", {"windowsize", id, "800", "600"});
    ASSERT_TRUE(shrink.wait(waitSeconds));
    // Asks for at least three new frames, so that drawing has really resumed and not just run
    // once.
    ASSERT_TRUE(pump(*w, [&] { return w->getWidth() == 800 && r.draws > drawsWhenLarge + 2; }));
    // Becoming small enough again is not logged.
    EXPECT_EQ(log.entries().size(), 1u);
}

// Grown past what can be drawn between two frames, from outside while the
// sketch sleeps or by the sketch itself, a window skips its very next frame,
// before any poll, while another window draws on; once smaller it draws
// again, into buffers of its new size although its context was made current
// in the passes between. So too with a window manager, which reparents the
// windows it manages, and after a close and setup again.
TEST_F(ofAppGLFWWindowTest, GrowingPastWhatCanBeDrawnSkipsTheNextFramesOfThatWindowOnly) {
    ofGLFWWindowSettings s;
    s.width = 300;
    s.height = 200;
    auto a = open(s);
    ofGLFWWindowSettings beside = s;
    // Starts beyond the 300 pixels of the first window, so the two do not overlap and show() can
    // put the pointer over each.
    beside.position = ofVec2f(500, 0);
    beside.hasPosition = true;
    auto b = open(beside);
    show(*a);
    show(*b);
    Recorder ra;
    Recorder rb;
    ra.listen(a->events());
    rb.listen(b->events());
    // A pass of the main loop: each window made current, updated and drawn.
    const auto pass = [&] {
        // There is no poll here, so a resize that is only noticed through polled events would come
        // too late. Both windows are made current in turn, so the first one's context is bound in
        // a pass even when its frame is skipped.
        for (ofAppGLFWWindow* w : {b.get(), a.get()}) {
            w->makeCurrent();
            w->update();
            w->draw();
        }
    };
    // No frame runs meanwhile, as while the sketch sleeps. A window manager
    // resizes the window when it gets to it; the server has sent its reports
    // of a change to every client before it answers a later request.
    const auto fromOutside = [&](int width, int height) {
        x.resize(xid(*a), width, height);
        // Asks the server for the real size, because the request may pass through a window manager
        // and take effect later.
        EXPECT_TRUE(e2e::waitUntil(
            [&] {
                int px = 0;
                int py = 0;
                int w = 0;
                int h = 0;
                return x.geometry(xid(*a), px, py, w, h) && w == width && h == height;
            },
            waitSeconds));
        x.sync();
    };
    // Needs no wait: the window itself knows the size it asked for.
    const auto bySketch = [&](int width, int height) { a->setWindowShape(width, height); };
    // Empty for the first two cases, then kept alive to the end, since the fourth case runs under
    // the manager that the third one started.
    std::unique_ptr<e2e::Child> wm;
    const auto startWindowManager = [&] {
        wm = std::make_unique<e2e::Child>("openbox", std::vector<std::string>{"--sm-disable"});
        ASSERT_TRUE(e2e::waitUntil([&] { return x.windowManagerRunning(); }, waitSeconds)) << wm->err();
        // The manager takes over a window that is already open, so wait until that window is on
        // screen again.
        ASSERT_TRUE(pump(*a, [&] { return x.isViewable(xid(*a)); }));
    };
    const auto setUpAgain = [&] {
        // The same object is closed and set up again, and its listeners stay attached, so the
        // recorder made at the top goes on counting.
        a->close();
        a->setup(s);
        show(*a);
    };
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void(int, int)> resize;
    };
    // The order of the rows matters: each one leaves the windows and the window manager to the
    // next.
    const Case cases[] = {
        {"from outside", [] {}, fromOutside},
        {"by the sketch", [] {}, bySketch},
        {"under a window manager", startWindowManager, fromOutside},
        {"set up again under the window manager", setUpAgain, fromOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Starts after the preparation, so entries from a new setup are not counted.
        ofTestLogCapture log;
        c.resize(32767, 32767);
        // Both counts are taken after the resize and before the next frame, so even the very first
        // frame at the large size would be noticed.
        const int drawsA = ra.draws;
        const int drawsB = rb.draws;
        pass();
        pass();
        EXPECT_EQ(ra.draws, drawsA);
        // One frame in each of the two passes: the other window must not lose a frame to the
        // skipped one.
        EXPECT_EQ(rb.draws, drawsB + 2);
        const auto entries = log.entries();
        // Two frames were skipped but one warning is logged. As each case expects its own, the
        // warning must be armed again once the window was small.
        ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
        EXPECT_EQ(
            entries[0].message.rfind("framebuffer 32767 x 32767 is larger than the renderer can draw", 0), 0u)
            << entries[0].message;

        c.resize(300, 200);
        pass();
        // The first pass after shrinking already draws, again without a poll in between.
        EXPECT_EQ(ra.draws, drawsA + 1);
        // Now with polling: the size must settle at 300 and at least three more frames follow.
        EXPECT_TRUE(pump(*a, [&] { return a->getWidth() == 300 && ra.draws > drawsA + 3; }));
        EXPECT_EQ(log.entries().size(), 1u);
    }
}

// ofGetWidth/ofGetHeight read the size the window keeps, which must follow
// every change: a shape set by the sketch, the orientation, a resize from
// outside, a close.
TEST_F(ofAppGLFWWindowTest, SizeQueriesFollowShapeOrientationResizeAndClose) {
    auto w = open();
    show(*w);
    // The global size functions ask the main loop's current window, so the comparisons below mean
    // something only if that is this one.
    ASSERT_EQ(ofGetMainLoop()->getCurrentWindow(), w);
    // Compares the window's own getters and the global functions with the same numbers, so the two
    // cannot drift apart unnoticed.
    auto expectSize = [&](int width, int height, const char* after) {
        EXPECT_EQ(w->getWidth(), width) << after;
        EXPECT_EQ(w->getHeight(), height) << after;
        EXPECT_EQ(ofGetWidth(), width) << after;
        EXPECT_EQ(ofGetHeight(), height) << after;
    };
    expectSize(1024, 768, "opening");
    w->setWindowShape(640, 480);
    ASSERT_TRUE(pump(*w, [&] { return w->getWidth() == 640; })) << w->getWidth();
    expectSize(640, 480, "setWindowShape");
    // A quarter turn swaps the sides, 640 x 480 becoming 480 x 640. It holds at once, without a
    // frame or a poll.
    w->setOrientation(OF_ORIENTATION_90_LEFT);
    expectSize(480, 640, "turning");
    w->setOrientation(OF_ORIENTATION_DEFAULT);
    expectSize(640, 480, "turning back");

    // Unlike the change made by the sketch, this one reaches the window only through polled
    // events.
    e2e::Child grow("xdotool", {"windowsize", std::to_string(xid(*w)), "700", "500"});
    ASSERT_TRUE(grow.wait(waitSeconds));
    ASSERT_TRUE(pump(*w, [&] { return w->getWidth() == 700; })) << w->getWidth();
    expectSize(700, 500, "resize from outside");

    w->close();
    // No fixed size is expected after a close. The window's own values are passed in, so what is
    // really checked is that the global functions agree with them.
    expectSize(w->getWidth(), w->getHeight(), "close");
}

TEST_F(ofAppGLFWWindowTest, ClipboardRoundTrips) {
    auto w = open();
    // The server is new for this test, so nobody has put anything on the clipboard yet.
    EXPECT_EQ(w->getClipboardString(), "");
    w->setClipboardString("triangles");
    EXPECT_EQ(w->getClipboardString(), "triangles");
    // UTF-8 both ways, and a second window reads the same clipboard.
    w->setClipboardString("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\nline two");
    auto other = open();
    // Characters of two and three bytes and the line break must come back byte for byte.
    EXPECT_EQ(other->getClipboardString(), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\nline two");
}

TEST_F(ofAppGLFWWindowTest, GlfwErrorsBecomeErrorEntries) {
    auto w = open();
    ofTestLogCapture log;
    // Not an attribute GLFW knows, so it calls the error callback before it returns, and no poll
    // is needed to see the entry.
    glfwGetWindowAttrib(static_cast<GLFWwindow*>(w->getWindowContext()), 0x7ABCDEF);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, OF_LOG_ERROR);
    EXPECT_EQ(entries[0].module, "ofAppGLFWWindow");
    // The message begins with the number of the GLFW error, here "65539: ", followed by GLFW's own
    // text.
    EXPECT_EQ(entries[0].message.rfind(std::to_string(GLFW_INVALID_ENUM) + ": ", 0), 0u)
        << entries[0].message;
}

TEST_F(ofAppGLFWWindowTest, KeysReportTheirCodesAndCharacters) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());

    // A modifier is reported twice: first as this generic code, with keycode and code point 0,
    // then as the code of its side.
    const KeyRecord shiftDown{0, OF_KEY_SHIFT, 0, 0};
    const KeyRecord controlDown{0, OF_KEY_CONTROL, 0, 0};
    // The modifiers go down in order and are held while the key is tapped. The expected list holds
    // presses only, generic entries included.
    struct Case {
        const char* name;
        std::vector<const char*> modifiers;
        const char* key;
        std::vector<KeyRecord> pressed;
    };
    // Shift changes both the key and the code point to 'A' while the keycode stays GLFW_KEY_A.
    // Control leaves the letter at 'a' instead of turning it into a control character. Both Enter
    // keys give OF_KEY_RETURN and 13, so only the keycode tells them apart.
    const Case cases[] = {
        {"a", {}, "a", {{0, 'a', GLFW_KEY_A, 'a'}}},
        {"Shift+a",
         {"Shift_L"},
         "a",
         {shiftDown, {0, OF_KEY_LEFT_SHIFT, GLFW_KEY_LEFT_SHIFT, noChar}, {0, 'A', GLFW_KEY_A, 'A'}}},
        {"Control+a",
         {"Control_L"},
         "a",
         {controlDown, {0, OF_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_CONTROL, noChar}, {0, 'a', GLFW_KEY_A, 'a'}}},
        {"right Control",
         {},
         "Control_R",
         {controlDown, {0, OF_KEY_RIGHT_CONTROL, GLFW_KEY_RIGHT_CONTROL, noChar}}},
        {"Escape", {}, "Escape", {{0, OF_KEY_ESCAPE, GLFW_KEY_ESCAPE, 27}}},
        {"Backspace", {}, "BackSpace", {{0, OF_KEY_BACKSPACE, GLFW_KEY_BACKSPACE, 8}}},
        {"Delete", {}, "Delete", {{0, OF_KEY_DELETE, GLFW_KEY_DELETE, 127}}},
        {"keypad Enter", {}, "KP_Enter", {{0, OF_KEY_RETURN, GLFW_KEY_KP_ENTER, 13}}},
        {"Return", {}, "Return", {{0, OF_KEY_RETURN, GLFW_KEY_ENTER, 13}}},
        {"Tab", {}, "Tab", {{0, OF_KEY_TAB, GLFW_KEY_TAB, 9}}},
        {"Insert", {}, "Insert", {{0, OF_KEY_INSERT, GLFW_KEY_INSERT, noChar}}},
        {"Right arrow", {}, "Right", {{0, OF_KEY_RIGHT, GLFW_KEY_RIGHT, noChar}}},
        {"Left arrow", {}, "Left", {{0, OF_KEY_LEFT, GLFW_KEY_LEFT, noChar}}},
        {"Down arrow", {}, "Down", {{0, OF_KEY_DOWN, GLFW_KEY_DOWN, noChar}}},
        {"Up arrow", {}, "Up", {{0, OF_KEY_UP, GLFW_KEY_UP, noChar}}},
        {"Page Up", {}, "Prior", {{0, OF_KEY_PAGE_UP, GLFW_KEY_PAGE_UP, noChar}}},
        {"Page Down", {}, "Next", {{0, OF_KEY_PAGE_DOWN, GLFW_KEY_PAGE_DOWN, noChar}}},
        {"Home", {}, "Home", {{0, OF_KEY_HOME, GLFW_KEY_HOME, noChar}}},
        {"End", {}, "End", {{0, OF_KEY_END, GLFW_KEY_END, noChar}}},
        {"F1", {}, "F1", {{0, OF_KEY_F1, GLFW_KEY_F1, noChar}}},
        {"F5", {}, "F5", {{0, OF_KEY_F5, GLFW_KEY_F5, noChar}}},
        {"F12", {}, "F12", {{0, OF_KEY_F12, GLFW_KEY_F12, noChar}}},
        {"right Shift", {}, "Shift_R", {shiftDown, {0, OF_KEY_RIGHT_SHIFT, GLFW_KEY_RIGHT_SHIFT, noChar}}},
        {"left Alt", {}, "Alt_L", {{0, OF_KEY_ALT, 0, 0}, {0, OF_KEY_LEFT_ALT, GLFW_KEY_LEFT_ALT, noChar}}},
        {"right Alt",
         {},
         "Alt_R",
         {{0, OF_KEY_ALT, 0, 0}, {0, OF_KEY_RIGHT_ALT, GLFW_KEY_RIGHT_ALT, noChar}}},
        {"left Super",
         {},
         "Super_L",
         {{0, OF_KEY_SUPER, 0, 0}, {0, OF_KEY_LEFT_SUPER, GLFW_KEY_LEFT_SUPER, noChar}}},
        {"right Super",
         {},
         "Super_R",
         {{0, OF_KEY_SUPER, 0, 0}, {0, OF_KEY_RIGHT_SUPER, GLFW_KEY_RIGHT_SUPER, noChar}}},
        // Keypad keys other than Enter are not in the table: their character.
        {"keypad plus", {}, "KP_Add", {{0, '+', GLFW_KEY_KP_ADD, '+'}}},
        // Not in the table and no character: a code of its own, by physical key.
        {"Pause", {}, "Pause", {{0, OF_KEY_WITHOUT_CHARACTER + x.keycode("Pause"), GLFW_KEY_PAUSE, noChar}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.keys.clear();
        for (const char* m : c.modifiers)
            x.key(m, true);
        x.key(c.key, true);
        // Shift+a counts as three presses: the generic Shift, the left Shift and 'A'.
        const size_t expectedPresses = c.pressed.size();
        const auto pressedSoFar = [&] {
            size_t n = 0;
            for (const KeyRecord& k : r.keys)
                n += k.type == 0 ? 1 : 0;
            return n;
        };
        // The presses must all be in before anything is let go, so the expected order does not
        // depend on timing.
        ASSERT_TRUE(pump(*w, [&] { return pressedSoFar() >= expectedPresses; }));
        x.key(c.key, false);
        // Let go in reverse order, after the key, so the key comes up with the same modifiers it
        // went down with.
        for (auto it = c.modifiers.rbegin(); it != c.modifiers.rend(); ++it)
            x.key(*it, false);
        // Every press has its release, and nothing is left held.
        ASSERT_TRUE(pump(*w, [&] { return r.keys.size() >= 2 * expectedPresses; }));
        // A few more frames, so that a surplus event would still arrive and break the count below.
        pump(
            *w, [] { return false; }, 0.1);

        std::vector<KeyRecord> presses;
        for (const KeyRecord& k : r.keys)
            if (k.type == 0) presses.push_back(k);
        EXPECT_EQ(presses, c.pressed);
        // For Shift+a this is six: the generic modifier code must be released as well as the side
        // code and the letter.
        EXPECT_EQ(r.keys.size(), 2 * expectedPresses);
        EXPECT_FALSE(w->events().getKeyPressed(-1));
    }
}

TEST_F(ofAppGLFWWindowTest, HeldKeyRepeatsItsPress) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    x.key("b", true);
    // The server repeats a held key after its auto-repeat delay.
    const bool repeated = pump(
        *w, [&] { return r.keys.size() >= 3; }, 10);
    // Let go before the result is checked, so the key comes up even when no repeat arrived.
    x.key("b", false);
    ASSERT_TRUE(repeated) << r.keys.size() << " key events";
    ASSERT_TRUE(pump(*w, [&] { return !r.keys.empty() && r.keys.back().type == 1; }));
    // All records but the last must be the same press. Writing i + 1 < size() avoids size() - 1,
    // which would wrap round on an empty list.
    for (size_t i = 0; i + 1 < r.keys.size(); ++i) {
        EXPECT_EQ(r.keys[i], (KeyRecord{0, 'b', GLFW_KEY_B, 'b'}));
    }
    EXPECT_FALSE(w->events().getKeyPressed('b'));
}

// One step of real input: a key (by keysym name) or a button (by number)
// going down or up; then, optionally, a key code that must count as held.
struct InputStep {
    // Null marks a button step; the button number is read only then.
    const char* key;
    int button;
    bool press;
    // 0 means that nothing is checked after the step.
    int mustBeHeld = 0;
};

// Leaves the button at 0, as it is not read when a key is named.
InputStep keyStep(const char* key, bool press, int mustBeHeld = 0) {
    return {key, 0, press, mustBeHeld};
}

// The null key is what tells the runner to move a button.
InputStep buttonStep(int button, bool press) {
    return {nullptr, button, press};
}

TEST_F(ofAppGLFWWindowTest, KeysAreReleasedAsTheyWerePressed) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    // The locks have neither a character nor a code in the table, so their code is a base plus the
    // physical keycode, which has to be asked from the server.
    const int capsLock = OF_KEY_WITHOUT_CHARACTER + x.keycode("Caps_Lock");
    const int numLock = OF_KEY_WITHOUT_CHARACTER + x.keycode("Num_Lock");
    struct Case {
        const char* name;
        std::vector<InputStep> steps;
        // What firstPresses() must return: side codes and characters, without the generic modifier
        // codes.
        std::vector<int> pressed;
        // Taps that put the locks back afterwards.
        std::vector<const char*> restore;
    };
    // In the first row the physical a comes up when Shift is no longer down, so its character
    // would by then be 'a'; the release must still say 'A'. The lock rows do the same with a
    // change of lock state in place of Shift.
    const Case cases[] = {
        {"Shift, a, release Shift, release a",
         {keyStep("Shift_L", true), keyStep("a", true), keyStep("Shift_L", false), keyStep("a", false)},
         {OF_KEY_LEFT_SHIFT, 'A'},
         {}},
        {"a, Shift, release a, release Shift",
         {keyStep("a", true), keyStep("Shift_L", true), keyStep("a", false), keyStep("Shift_L", false)},
         {'a', OF_KEY_LEFT_SHIFT},
         {}},
        {"Caps Lock tapped while a is held",
         {keyStep("a", true), keyStep("Caps_Lock", true), keyStep("Caps_Lock", false), keyStep("a", false)},
         {'a', capsLock},
         {"Caps_Lock"}},
        {"Shift+a released after Caps Lock turned on",
         {keyStep("Shift_L", true), keyStep("a", true), keyStep("Caps_Lock", true),
          keyStep("Caps_Lock", false), keyStep("Shift_L", false), keyStep("a", false)},
         {OF_KEY_LEFT_SHIFT, 'A', capsLock},
         {"Caps_Lock"}},
        {"Num Lock tapped while Caps Lock is held",
         {keyStep("Caps_Lock", true), keyStep("Num_Lock", true, capsLock),
          keyStep("Num_Lock", false, capsLock), keyStep("Caps_Lock", false)},
         {capsLock, numLock},
         {"Caps_Lock", "Num_Lock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.keys.clear();
        for (const InputStep& step : c.steps) {
            SCOPED_TRACE(step.key);
            const size_t before = r.keys.size();
            x.key(step.key, step.press);
            // Each step must produce an event before the next one is sent, so a swallowed press or
            // release fails at the step where it happened.
            ASSERT_TRUE(pump(*w, [&] { return r.keys.size() > before; }));
            // Used by the Num Lock row: Caps Lock must stay held while another lock is tapped,
            // although the lock state changes.
            if (step.mustBeHeld) {
                EXPECT_TRUE(w->events().getKeyPressed(step.mustBeHeld));
            }
        }
        // Gives late or doubled events time to arrive before the whole list is judged.
        pump(
            *w, [] { return false; }, 0.1);
        EXPECT_EQ(firstPresses(r.keys), c.pressed);
        expectEveryPressReleasedAsPressed(r.keys, w->events());
        // The lock state lives in the server and outlasts the case. With Caps Lock left on, the
        // plain a of a later row would be reported as 'A'.
        for (const char* lock : c.restore) {
            const size_t before = r.keys.size();
            x.tap(lock);
            // A tap is a press and a release, hence two records.
            ASSERT_TRUE(pump(*w, [&] { return r.keys.size() >= before + 2; }));
        }
    }
}

TEST_F(ofAppGLFWWindowTest, EmulatedButtonsAreReleasedAsTheyWerePressed) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    struct Case {
        const char* name;
        std::vector<InputStep> steps;
        // Expected for both the press and the release, whatever the modifier does in between.
        int button;
    };
    // The button is chosen when it goes down. In the first row the release happens without Control
    // but must still be the right button; in the last row Control comes too late to change the
    // left one.
    const Case cases[] = {
        {"Control released before the button",
         {keyStep("Control_L", true), buttonStep(1, true), keyStep("Control_L", false), buttonStep(1, false)},
         OF_MOUSE_BUTTON_RIGHT},
        {"Alt released before the button",
         {keyStep("Alt_L", true), buttonStep(1, true), keyStep("Alt_L", false), buttonStep(1, false)},
         OF_MOUSE_BUTTON_MIDDLE},
        {"Control pressed while the button is held",
         {buttonStep(1, true), keyStep("Control_L", true), buttonStep(1, false), keyStep("Control_L", false)},
         OF_MOUSE_BUTTON_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.keys.clear();
        r.mice.clear();
        for (const InputStep& step : c.steps) {
            // Keys and mouse events are counted together, because a step may be of either kind.
            const size_t before = r.keys.size() + r.mice.size();
            if (step.key) {
                x.key(step.key, step.press);
            } else {
                x.button(step.button, step.press);
            }
            ASSERT_TRUE(pump(*w, [&] { return r.keys.size() + r.mice.size() > before; }));
        }
        std::vector<std::pair<int, int>> buttons;
        for (const MouseRecord& m : r.mice) {
            if (m.type == ofMouseEventArgs::Pressed || m.type == ofMouseEventArgs::Released) {
                buttons.emplace_back(m.type, m.button);
            }
        }
        // Exactly one press and one release: a release under another button would leave the first
        // one held and fail here.
        EXPECT_EQ(buttons, (std::vector<std::pair<int, int>>{{ofMouseEventArgs::Pressed, c.button},
                                                             {ofMouseEventArgs::Released, c.button}}));
        EXPECT_FALSE(w->events().getMousePressed(-1));
        expectEveryPressReleasedAsPressed(r.keys, w->events());
    }
}

// Focus and iconifying need a window manager.
TEST_F(ofAppGLFWWindowTest, LosingTheFocusOrIconifyingReleasesWhatIsHeld) {
    // Declared before the window, so the manager is still running when the window variable goes
    // out of scope.
    e2e::Child wm("openbox", {"--sm-disable"});
    // The window must open under a running manager, or focus and iconifying would not work as on a
    // desktop.
    ASSERT_TRUE(e2e::waitUntil([&] { return x.windowManagerRunning(); }, waitSeconds)) << wm.err();
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    // Belongs to the test's own connection, so the GLFW window loses the focus to something
    // outside its control.
    const XWindowId other = x.createWindow(600, 600, 100, 100);
    ASSERT_NE(other, 0u);

    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"focus moved to another window", [&] { x.setFocus(other); }},
        {"iconified", [&] { x.iconify(xid(*w)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before: the focus has to come back to the window before new input is
        // sent. In the first pass this changes little.
        x.map(xid(*w));
        x.setFocus(xid(*w));
        x.movePointer(xid(*w), 50, 50);
        ASSERT_TRUE(pump(*w, [&] { return x.isViewable(xid(*w)); }));
        // Lets the focus change settle, so the input below goes to this window.
        pump(
            *w, [] { return false; }, 0.3);
        r.keys.clear();
        r.mice.clear();
        x.key("Shift_L", true);
        x.key("a", true);
        x.button(1, true);
        // Waits until the window itself counts both as held; 'A' because Shift went down first.
        ASSERT_TRUE(pump(*w, [&] {
            return w->events().getKeyPressed('A') && w->events().getMousePressed(OF_MOUSE_BUTTON_LEFT);
        }));
        c.leave();
        // Nothing has physically come up yet, so these releases can only be made by the window
        // when it loses the focus.
        ASSERT_TRUE(
            pump(*w, [&] { return !w->events().getKeyPressed(-1) && !w->events().getMousePressed(-1); }));
        // The keys come up while the window is away: nothing more reaches it.
        x.button(1, false);
        x.key("a", false);
        x.key("Shift_L", false);
        // A second release caused by the real keys coming up would arrive in this time.
        pump(
            *w, [] { return false; }, 0.3);
        // No key may be pressed again on the way, so just the two original presses are listed.
        EXPECT_EQ(firstPresses(r.keys), (std::vector<int>{OF_KEY_LEFT_SHIFT, 'A'}));
        expectEveryPressReleasedAsPressed(r.keys, w->events());
        ASSERT_EQ(r.mice.size() >= 2, true);
        std::vector<std::pair<int, int>> buttons;
        for (const MouseRecord& m : r.mice) {
            if (m.type == ofMouseEventArgs::Pressed || m.type == ofMouseEventArgs::Released) {
                buttons.emplace_back(m.type, m.button);
            }
        }
        // One release, made when the focus went away; the real one, sent later, must not add
        // another.
        EXPECT_EQ(buttons,
                  (std::vector<std::pair<int, int>>{{ofMouseEventArgs::Pressed, OF_MOUSE_BUTTON_LEFT},
                                                    {ofMouseEventArgs::Released, OF_MOUSE_BUTTON_LEFT}}));
    }
    x.destroyWindow(other);
}

TEST_F(ofAppGLFWWindowTest, PointerAndButtonsReachTheCoreEvents) {
    auto w = open();
    show(*w);
    Recorder r;
    r.listen(w->events());
    const XWindowId id = xid(*w);

    x.movePointer(id, 300, 200);
    // This is the position the window stores. Button and wheel events are reported at it.
    ASSERT_TRUE(pump(*w, [&] { return w->events().getMouseX() == 300 && w->events().getMouseY() == 200; }));
    ASSERT_FALSE(r.mice.empty());
    EXPECT_EQ(r.mice.back().type, ofMouseEventArgs::Moved);

    // Press, drag, release with the left button.
    r.mice.clear();
    // The three inputs are sent without a frame in between. The server keeps their order, so the
    // drag lies between the press and the release.
    x.button(1, true);
    x.movePointer(id, 310, 205);
    x.button(1, false);
    ASSERT_TRUE(
        pump(*w, [&] { return !r.mice.empty() && r.mice.back().type == ofMouseEventArgs::Released; }));
    // Fatal, because the second record is read below.
    ASSERT_GE(r.mice.size(), 3u);
    EXPECT_EQ(r.mice.front().type, ofMouseEventArgs::Pressed);
    EXPECT_EQ(r.mice.front().button, OF_MOUSE_BUTTON_LEFT);
    // The press is reported where the pointer was before the drag.
    EXPECT_EQ(r.mice.front().x, 300);
    EXPECT_EQ(r.mice[1].type, ofMouseEventArgs::Dragged);
    EXPECT_EQ(r.mice[1].x, 310);
    EXPECT_EQ(r.mice[1].y, 205);

    // One-button mice: Control makes it the right button, Alt the middle one,
    // and Control wins over Alt.
    struct Case {
        const char* name;
        std::vector<const char*> modifiers;
        int button;
    };
    // The last row has no modifier and shows that the emulation ends when the keys are let go.
    const Case cases[] = {{"Control", {"Control_L"}, OF_MOUSE_BUTTON_RIGHT},
                          {"Alt", {"Alt_L"}, OF_MOUSE_BUTTON_MIDDLE},
                          {"Control and Alt", {"Control_L", "Alt_L"}, OF_MOUSE_BUTTON_RIGHT},
                          {"none", {}, OF_MOUSE_BUTTON_LEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* m : c.modifiers)
            x.key(m, true);
        // One of the two generic codes is enough, since input arrives in the order it was sent and
        // the button comes after both. Without modifiers the condition holds at once.
        ASSERT_TRUE(pump(*w, [&] {
            return c.modifiers.empty() || w->events().getKeyPressed(OF_KEY_CONTROL) ||
                   w->events().getKeyPressed(OF_KEY_ALT);
        }));
        // Drops what came with the modifiers, so index 0 below is the press.
        r.mice.clear();
        x.button(1, true);
        x.button(1, false);
        ASSERT_TRUE(pump(*w, [&] { return r.mice.size() >= 2; }));
        EXPECT_EQ(r.mice[0].type, ofMouseEventArgs::Pressed);
        EXPECT_EQ(r.mice[0].button, c.button);
        EXPECT_EQ(r.mice[1].type, ofMouseEventArgs::Released);
        EXPECT_EQ(r.mice[1].button, c.button);
        for (const char* m : c.modifiers)
            x.key(m, false);
        // A modifier still held would change the button of the next row.
        ASSERT_TRUE(pump(*w, [&] { return !w->events().getKeyPressed(-1); }));
    }

    // A wheel step up scrolls by +1 at the stored pointer position.
    r.mice.clear();
    // X reports one wheel step up as a press and release of button 4.
    x.button(4, true);
    x.button(4, false);
    ASSERT_TRUE(pump(*w, [&] { return !r.mice.empty(); }));
    EXPECT_EQ(r.mice[0].type, ofMouseEventArgs::Scrolled);
    EXPECT_EQ(r.mice[0].scrollY, 1.f);
    // The pointer has not moved since the drag ended at 310.
    EXPECT_EQ(r.mice[0].x, 310);
}

TEST_F(ofAppGLFWWindowTest, ScaledDisplayReportsFramebufferPixelsAndKeepsTheLogicalSizeApart) {
    ofGLFWWindowSettings settings;
    settings.width = 600;
    settings.height = 400;
    auto w = open(settings);
    show(*w);
    Recorder r;
    r.listen(w->events());
    const XWindowId id = xid(*w);
    EXPECT_EQ(w->getPixelScale(), 1.f);
    EXPECT_EQ(w->getContentScale(), 1.f);

    // A display of one and a half pixels per screen coordinate, as the content-scale callback
    // finds it after a move to such a monitor.
    w->applyScales(1.5f, 1.5f);
    EXPECT_EQ(w->getPixelScale(), 1.5f);
    EXPECT_EQ(w->getContentScale(), 1.5f);
    // The size in screen coordinates stays as requested, while the framebuffer is 1.5 times that:
    // 600 x 400 gives 900 x 600.
    EXPECT_EQ(w->getLogicalSize(), ofVec3f(600, 400, 0));
    EXPECT_EQ(w->getFramebufferSize(), ofVec3f(900, 600, 0));
    EXPECT_EQ(w->getWidth(), 900);
    EXPECT_EQ(ofGetWidth(), 900);
    EXPECT_EQ(ofGetHeight(), 600);
    // Reported once and straight from the call, without a poll.
    ASSERT_EQ(r.resizes.size(), 1u);
    EXPECT_EQ(r.resizes[0], std::make_pair(900, 600));

    x.movePointer(id, 100, 51);
    ASSERT_TRUE(pump(*w, [&] { return w->events().getMouseX() == 150; }));
    // 51 x 1.5 is 76.5, and the fraction is dropped.
    EXPECT_EQ(w->events().getMouseY(), 76);

    // The window system's resize, in screen coordinates, is reported in pixels.
    r.resizes.clear();
    x.resize(id, 400, 300);
    ASSERT_TRUE(pump(*w, [&] { return !r.resizes.empty(); }));
    // 400 x 1.5 is 600 and 300 x 1.5 is 450.
    EXPECT_EQ(r.resizes.back(), std::make_pair(600, 450));
    EXPECT_EQ(w->getLogicalSize(), ofVec3f(400, 300, 0));
    // And what the program asks for in pixels is divided back.
    w->setWindowShape(900, 600);
    // 900 / 1.5 is 600 and 600 / 1.5 is 400. It holds at once, before the server has answered.
    EXPECT_EQ(w->getLogicalSize(), ofVec3f(600, 400, 0));

    // Back on a plain display; scales no display has are refused.
    r.resizes.clear();
    w->applyScales(1.f, 1.f);
    EXPECT_EQ(r.resizes, (std::vector<std::pair<int, int>>{{600, 400}}));
    ofTestLogCapture log;
    w->applyScales(0.f, 1.f);
    // One usable scale does not save the other: the pair is refused as a whole, so the pixel scale
    // stays at 1 and does not become 2. Each refused pair logs one entry.
    w->applyScales(2.f, std::nanf(""));
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(w->getPixelScale(), 1.f);
}

TEST_F(ofAppGLFWWindowTest, OrientationMapsThePointerAndTheWheel) {
    // Screen coordinates in, oriented pixels out; w and h are the oriented
    // size in pixels.
    struct PointerCase {
        ofOrientation orientation;
        int w, h;
        float scale;
        double x, y;
        int wantX, wantY;
    };
    // The rows also fix when the fraction is dropped. At 180 degrees it goes after the
    // subtraction: 10.6 x 2 is 21.2, and 1024 - 21.2 = 1002.8 gives 1002. At 90 right it goes
    // before: 50.7 becomes 50, and 800 - 50 gives 750, not 749.
    const PointerCase pointers[] = {
        {OF_ORIENTATION_DEFAULT, 800, 600, 1, 100, 50.7, 100, 50},
        {OF_ORIENTATION_180, 800, 600, 1, 100, 50, 700, 550},
        {OF_ORIENTATION_90_RIGHT, 800, 600, 1, 100, 50.7, 750, 100},
        {OF_ORIENTATION_90_LEFT, 800, 600, 1, 100, 50.7, 50, 500},
        {OF_ORIENTATION_DEFAULT, 1024, 768, 2, 10.6, 20.2, 21, 40},
        // Scaled before the mapping: the top-left corner lands on the far
        // corner of the framebuffer, not beyond it.
        {OF_ORIENTATION_180, 1024, 768, 2, 0, 0, 1024, 768},
        {OF_ORIENTATION_180, 1024, 768, 2, 10.6, 20.2, 1002, 727},
        {OF_ORIENTATION_90_RIGHT, 768, 1024, 2, 10, 20.3, 728, 20},
        // A fractional scale is not rounded to a whole one.
        {OF_ORIENTATION_DEFAULT, 1536, 1152, 1.5f, 10.6, 20.2, 15, 30},
        {OF_ORIENTATION_180, 1536, 1152, 1.5f, 100, 50, 1386, 1077},
        // Beyond the int range the conversion saturates; NaN gives 0.
        {OF_ORIENTATION_DEFAULT, 800, 600, 2, 1e12, -1e12, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::min()},
        {OF_ORIENTATION_180, 800, 600, 1, -3e9, std::nan(""), std::numeric_limits<int>::max(), 0},
    };
    for (const PointerCase& c : pointers) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << " scale " << c.scale << " at "
                                          << c.x << "," << c.y);
        // No row expects -1, so an output that is never written fails the check.
        int px = -1;
        int py = -1;
        of::priv::pointerToPixels(c.orientation, c.w, c.h, c.scale, c.x, c.y, px, py);
        EXPECT_EQ(px, c.wantX);
        EXPECT_EQ(py, c.wantY);
    }

    // A wheel step turns with the display and keeps its size.
    struct ScrollCase {
        ofOrientation orientation;
        double dx, dy;
        double wantX, wantY;
    };
    // The two quarter turns are opposites: for the same step (2, 1), the left one gives (1, -2)
    // and the right one (-1, 2).
    const ScrollCase scrolls[] = {
        {OF_ORIENTATION_DEFAULT, 2, 1, 2, 1},
        {OF_ORIENTATION_180, 2, 1, -2, -1},
        {OF_ORIENTATION_90_LEFT, 2, 1, 1, -2},
        {OF_ORIENTATION_90_RIGHT, 2, 1, -1, 2},
    };
    for (const ScrollCase& c : scrolls) {
        SCOPED_TRACE(c.orientation);
        // The function changes its arguments in place, so it works on copies and the row stays as
        // it was.
        double dx = c.dx;
        double dy = c.dy;
        of::priv::rotateScrollXY(c.orientation, dx, dy);
        EXPECT_DOUBLE_EQ(dx, c.wantX);
        EXPECT_DOUBLE_EQ(dy, c.wantY);
    }

    // Through the window: rotated by 180 degrees in a 1024 x 768 window.
    auto w = open();
    show(*w);
    w->setOrientation(OF_ORIENTATION_180);
    EXPECT_EQ(w->getOrientation(), OF_ORIENTATION_180);
    x.movePointer(xid(*w), 100, 50);
    // 1024 - 100 is 924 and 768 - 50 is 718.
    ASSERT_TRUE(pump(*w, [&] { return w->events().getMouseX() == 924 && w->events().getMouseY() == 718; }))
        << w->events().getMouseX() << "," << w->events().getMouseY();
    // Listens only after the move has arrived, so the first record is the wheel.
    Recorder r;
    r.listen(w->events());
    x.button(4, true);
    x.button(4, false);
    ASSERT_TRUE(pump(*w, [&] { return !r.mice.empty(); }));
    EXPECT_EQ(r.mice[0].type, ofMouseEventArgs::Scrolled);
    // A step up is +1 on an unturned window, so half a turn makes it -1.
    EXPECT_EQ(r.mice[0].scrollY, -1.f);
    EXPECT_EQ(r.mice[0].x, 924);
}

TEST_F(ofAppGLFWWindowTest, FullScreenCoversTheMonitorWithoutDecorations) {
    auto w = open();
    show(*w);
    auto* handle = static_cast<GLFWwindow*>(w->getWindowContext());
    Recorder r;
    r.listen(w->events());

    w->toggleFullscreen();
    EXPECT_EQ(w->getWindowMode(), OF_FULLSCREEN);
    // Holds right after the call, whereas the new size below has to come from the server.
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_DECORATED), 0);
    ASSERT_TRUE(pump(*w, [&] { return w->getWidth() == 1280 && w->getHeight() == 1024; }))
        << w->getWidth() << "x" << w->getHeight();
    EXPECT_EQ(w->getWindowPosition(), ofVec3f(0, 0, 0));
    EXPECT_EQ(r.resizes.back(), std::make_pair(1280, 1024));
    // The server's own view of the window, as a check that the size is not just the one the window
    // believes it has.
    int wx, wy, ww, wh;
    ASSERT_TRUE(x.geometry(xid(*w), wx, wy, ww, wh));
    EXPECT_EQ(ww, 1280);
    EXPECT_EQ(wh, 1024);

    // Asking again changes nothing.
    const size_t resizes = r.resizes.size();
    w->setFullscreen(true);
    // Time for a surplus resize report to arrive before the counts are compared.
    pump(
        *w, [] { return false; }, 0.3);
    EXPECT_EQ(r.resizes.size(), resizes);

    // Back to a window: decorated again, at its current size.
    w->toggleFullscreen();
    EXPECT_EQ(w->getWindowMode(), OF_WINDOW);
    EXPECT_EQ(glfwGetWindowAttrib(handle, GLFW_DECORATED), 1);
    pump(
        *w, [] { return false; }, 0.3);
    // The size from before, 1024 x 768, is not brought back.
    EXPECT_EQ(w->getWindowSize(), ofVec3f(1280, 1024, 0));
}

TEST_F(ofAppGLFWWindowTest, FullScreenRequestOpensCoveringTheMonitor) {
    ofGLFWWindowSettings s;
    s.windowMode = OF_FULLSCREEN;
    auto w = open(s);
    ASSERT_NE(w->getWindowContext(), nullptr);
    EXPECT_EQ(w->getWindowMode(), OF_FULLSCREEN);
    // Also runs the frames in which the size of the monitor is reported.
    show(*w);
    ASSERT_TRUE(pump(*w, [&] { return w->getWindowSize() == ofVec3f(1280, 1024, 0); }));
    EXPECT_EQ(glfwGetWindowAttrib(static_cast<GLFWwindow*>(w->getWindowContext()), GLFW_DECORATED), 0);
}

TEST_F(ofAppGLFWWindowTest, GameModeTakesTheMonitorAndIgnoresTheFullScreenToggle) {
    ofGLFWWindowSettings s;
    s.windowMode = OF_GAME_MODE;
    auto w = open(s);
    ASSERT_NE(w->getWindowContext(), nullptr);
    EXPECT_EQ(w->getWindowMode(), OF_GAME_MODE);
    // The size of the monitor holds as soon as the window is open, and the default of 1024 x 768
    // in the settings has no effect.
    EXPECT_EQ(w->getWidth(), 1280);
    EXPECT_EQ(w->getHeight(), 1024);
    EXPECT_EQ(w->getWindowSize(), ofVec3f(1280, 1024, 0));
    w->toggleFullscreen();
    EXPECT_EQ(w->getWindowMode(), OF_GAME_MODE);
}

// With automatic background off, the first three frames after start and
// after each resize report are cleared after drawing, before the swap.
TEST_F(ofAppGLFWWindowTest, ManualBackgroundClearsThreeFramesAfterAResize) {
    auto w = open();
    show(*w);
    // A white triangle with corners 0,0 and 400,0 and 0,400. The pixel at 20,20 is well inside it,
    // so it tells a drawn frame from a cleared one.
    struct Painter {
        void draw(ofEventArgs&) {
            ofSetColor(255, 255, 255, 255);
            ofDrawTriangle(0, 0, 400, 0, 0, 400);
        }
    } painter;
    auto& renderer = w->renderer();
    // Without this the background would be cleared before each frame as a matter of course, and
    // the clearing after drawing could not be told apart.
    renderer->setBackgroundAuto(false);
    renderer->setBackgroundColor(ofColor(0, 0, 255, 255));
    w->events().draw.add(&painter, &Painter::draw, 0);
    // The shown frame's pixel near the top-left corner, as on screen: white
    // when drawn, blue when cleared.
    const auto shownIsWhite = [&] {
        const e2e::Image img = x.grab(xid(*w));
        // The width check keeps at() from being asked for a pixel that a failed or tiny grab does
        // not have.
        return img.width > 20 && img.at(20, 20)[0] == 255 && img.at(20, 20)[1] == 255 &&
               img.at(20, 20)[2] == 255;
    };
    // Gives the number of the first frame that shows the triangle, or 0 if none of ten does. It
    // only draws, without updates or polls, so no resize report can restart the count halfway.
    const auto framesUntilWhite = [&] {
        for (int frame = 1; frame <= 10; ++frame) {
            w->draw();
            if (shownIsWhite()) return frame;
        }
        return 0;
    };
    // show() drew a few frames already: well past the first three.
    EXPECT_EQ(framesUntilWhite(), 1);

    x.resize(xid(*w), 800, 768);
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            // Only polls and does not draw, which pump() would do: a frame drawn here would use up
            // one of the three that are to be counted.
            ofAppGLFWWindow::pollEvents();
            return w->getWidth() == 800;
        },
        waitSeconds));
    // Frames 1 to 3 are drawn and then cleared to blue, so the fourth is the first to show white.
    EXPECT_EQ(framesUntilWhite(), 4);
    // The painter is a local that goes before the window does, so its listener must be taken off
    // first.
    w->events().draw.remove(&painter, &Painter::draw, 0);
}

// X ends the process on a window size of 0 and wraps sizes past 16 bits;
// such shapes are refused with an entry and the window keeps its size.
TEST_F(ofAppGLFWWindowTest, ShapeOutsideTheWindowSystemsRangeIsRefused) {
    auto w = open();
    show(*w);
    // Zero, a negative side, and 65536, the first value past the 16-bit limit.
    const std::pair<int, int> shapes[] = {{0, 0}, {-10, 300}, {300, 65536}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(::testing::PrintToString(shape));
        ofTestLogCapture log;
        w->setWindowShape(shape.first, shape.second);
        // Frames and polls go on for a while, so a request that reached the server after all would
        // show in the size checked below.
        pump(
            *w, [] { return false; }, 0.3);
        ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.entries());
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].message, "setWindowShape(): size " + std::to_string(shape.first) + " x " +
                                                std::to_string(shape.second) +
                                                " is outside 1 to 65535, ignored");
        EXPECT_EQ(w->getWindowSize(), ofVec3f(1024, 768, 0));
    }
    // The smallest shape the window system takes still works.
    w->setWindowShape(1, 1);
    EXPECT_TRUE(pump(*w, [&] { return w->getWidth() == 1 && w->getHeight() == 1; }));
}

} // namespace

TEST_F(ofAppGLFWWindowTest, MakeCurrentBindsItsContextWhicheverWasCurrent) {
    ofGLFWWindowSettings s;
    s.width = 64;
    s.height = 48;
    // A context can be made current without its window being on screen, so nothing has to be
    // shown.
    s.visible = false;
    auto a = open(s);
    auto b = open(s);
    ASSERT_TRUE(a->getWindowContext() && b->getWindowContext());
    // The order covers a switch, a second call for the window that is already current, and a
    // switch back.
    for (ofAppGLFWWindow* w : {a.get(), b.get(), b.get(), a.get()}) {
        w->makeCurrent();
        EXPECT_EQ(glfwGetCurrentContext(), w->getWindowContext());
    }
    // Unbinds the context through GLFW directly, without telling either window, so makeCurrent()
    // has to bind from a state neither of them caused.
    glfwMakeContextCurrent(nullptr);
    b->makeCurrent();
    EXPECT_EQ(glfwGetCurrentContext(), b->getWindowContext());
}

// Input for a window that is not current makes it the main loop's current one before its
// events run, so the accessors in its listeners speak of it.
TEST_F(ofAppGLFWWindowTest, InputMakesItsWindowTheMainLoopsCurrentOne) {
    ofGLFWWindowSettings s;
    s.width = 300;
    s.height = 200;
    s.hasPosition = true;
    s.position = ofVec2f(0, 0);
    auto a = open(s);
    s.position = ofVec2f(500, 0);
    auto b = open(s);
    ASSERT_TRUE(a->getWindowContext() && b->getWindowContext());
    show(*a);
    show(*b);
    // The other window must be current to begin with, or the change checked at the end would prove
    // nothing.
    ASSERT_TRUE(pump(*b, [&] { return ofGetMainLoop()->getCurrentWindow() == b; }));

    struct Reader {
        // Starts at a value the pointer never has here, so 40 can only come from the listener.
        int mouseX = -1;
        // ofGetMouseX() asks the main loop's current window. If the switch came after the
        // listeners ran, this would read the position stored by the other window.
        void moved(ofMouseEventArgs&) { mouseX = ofGetMouseX(); }
    } reader;
    a->events().mouseMoved.add(&reader, &Reader::moved, OF_EVENT_PRIORITY_APP);
    x.movePointer(xid(*a), 40, 30);
    // Pumps the window that gets no input, so only the polled event can make the other one
    // current, not its own update or draw.
    ASSERT_TRUE(pump(*b, [&] { return reader.mouseX == 40; })) << "last read " << reader.mouseX;
    EXPECT_EQ(ofGetMainLoop()->getCurrentWindow(), a);
    EXPECT_EQ(glfwGetCurrentContext(), a->getWindowContext());
    // The reader is a local, so its listener has to go before it does.
    a->events().mouseMoved.remove(&reader, &Reader::moved, OF_EVENT_PRIORITY_APP);
}

TEST_F(ofAppGLFWWindowTest, SizeFollowsSetWindowShapeAndOutsideResizesWithoutAskingEachFrame) {
    ofGLFWWindowSettings s;
    s.width = 300;
    s.height = 200;
    auto w = open(s);
    ASSERT_NE(w->getWindowContext(), nullptr);
    show(*w);
    w->setWindowShape(320, 240);
    // Checked without a poll: the kept size changes with the call itself.
    EXPECT_EQ(w->getWindowSize(), ofVec3f(320, 240, 0));
    x.resize(xid(*w), 360, 250);
    // A resize from outside is known only once its event is polled, so this one has to be waited
    // for.
    EXPECT_TRUE(pump(*w, [&] { return w->getWindowSize() == ofVec3f(360, 250, 0); }));
    EXPECT_EQ(w->getWidth(), 360);
    EXPECT_EQ(w->getHeight(), 250);
}
