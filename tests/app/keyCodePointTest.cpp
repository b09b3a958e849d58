// The character a key event produces, looked up from real key presses injected
// through XTest into a plain X window.
#include <gtest/gtest.h>

#include "e2eSupport.h"
#include "ofAppGLFWWindowLinux.h"
#include "ofTestLogChannel.h"

// After gtest: Xlib's macros (None, ...) clash with its names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr uint32_t none = 0xFFFFFFFFu;

class KeyCodePointTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        x = std::make_unique<e2e::X>();
        ASSERT_TRUE(x->ok());
        Display* d = x->display();
        window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 64, 0, 0, 0);
        XSelectInput(d, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(d, window);
        XEvent e;
        do {
            XNextEvent(d, &e);
        } while (e.type != MapNotify);
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
        XSync(d, False);
        ASSERT_TRUE(keyboard.open(DisplayString(d)));
    }

    void TearDown() override {
        if (x && x->ok()) {
            XDestroyWindow(x->display(), window);
        }
    }

    // Presses the modifiers, taps the key, releases the modifiers, and only
    // then looks the key's press up: by then the server's keyboard state no
    // longer holds the modifiers, as when the window's poll runs late.
    uint32_t press(std::vector<const char*> modifiers, const char* key) {
        for (const char* m : modifiers)
            x->key(m, true);
        x->tap(key);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            x->key(*it, false);
        Display* d = x->display();
        const int wanted = x->keycode(key);
        XEvent e;
        while (true) {
            XNextEvent(d, &e);
            if (e.type == KeyPress && static_cast<int>(e.xkey.keycode) == wanted) break;
        }
        // What GLFW reports of the event's state.
        of::priv::KeyModifiersLinux held;
        held.shift = (e.xkey.state & ShiftMask) != 0;
        held.control = (e.xkey.state & ControlMask) != 0;
        held.alt = (e.xkey.state & Mod1Mask) != 0;
        held.super = (e.xkey.state & Mod4Mask) != 0;
        held.capsLock = (e.xkey.state & LockMask) != 0;
        held.numLock = (e.xkey.state & Mod2Mask) != 0;
        const uint32_t cp = keyboard.codePoint(static_cast<int>(e.xkey.keycode), held);
        // Drain the rest of this round's events.
        XSync(d, False);
        while (XPending(d))
            XNextEvent(d, &e);
        return cp;
    }

    e2e::VirtualDisplay server;
    std::unique_ptr<e2e::X> x;
    Window window = 0;
    of::priv::KeyboardMapLinux keyboard;
};

TEST_F(KeyCodePointTest, KeyPressesGiveTheCharacterTheyType) {
    struct Case {
        const char* name;
        std::vector<const char*> modifiers;
        const char* key;
        uint32_t codepoint;
    };
    const Case cases[] = {
        {"a", {}, "a", 97},
        {"Shift+a", {"Shift_L"}, "a", 65},
        {"Control+a keeps the letter", {"Control_L"}, "a", 97},
        {"Control+Shift+a", {"Control_L", "Shift_L"}, "a", 65},
        {"Shift+1", {"Shift_L"}, "1", '!'},
        {"Escape", {}, "Escape", 27},
        {"BackSpace", {}, "BackSpace", 8},
        {"Delete", {}, "Delete", 127},
        {"Return", {}, "Return", 13},
        {"keypad Enter", {}, "KP_Enter", 13},
        {"Tab", {}, "Tab", 9},
        {"space", {}, "space", 32},
        {"left Shift alone", {}, "Shift_L", none},
        {"right Control alone", {}, "Control_R", none},
        {"F5", {}, "F5", none},
        {"Left arrow", {}, "Left", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(press(c.modifiers, c.key), c.codepoint);
    }
}

TEST_F(KeyCodePointTest, CapsLockIsHonouredFromTheEventsLockBits) {
    x->tap("Caps_Lock");
    XEvent e;
    XSync(x->display(), False);
    while (XPending(x->display()))
        XNextEvent(x->display(), &e);
    EXPECT_EQ(press({}, "a"), 65u);
    x->tap("Caps_Lock");
    XSync(x->display(), False);
    while (XPending(x->display()))
        XNextEvent(x->display(), &e);
    EXPECT_EQ(press({}, "a"), 97u);
}

TEST_F(KeyCodePointTest, BadInputsProduceNoCharacter) {
    of::priv::KeyboardMapLinux unopened;
    EXPECT_EQ(unopened.codePoint(38, {}), none);
    EXPECT_EQ(keyboard.codePoint(-1, {}), none);
    EXPECT_EQ(keyboard.codePoint(4096, {}), none);
    ofTestLogCapture log;
    of::priv::KeyboardMapLinux nowhere;
    EXPECT_FALSE(nowhere.open(":4095"));
    EXPECT_EQ(nowhere.codePoint(38, {}), none);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
}

// Many lookups cost one fetch of the map; a change of the mapping or of the
// layout group, reported by the server, is honoured once taken in.
TEST_F(KeyCodePointTest, TheMapIsFetchedOnceAndAgainAfterAMappingChange) {
    Display* d = x->display();
    const int a = x->keycode("a");
    // Changes are taken in before each poll of window-system events.
    const auto becomes = [&](uint32_t wanted) {
        return e2e::waitUntil(
            [&] {
                keyboard.takeServerChanges();
                return keyboard.codePoint(a, {}) == wanted;
            },
            10);
    };
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(keyboard.codePoint(a, {}), 97u);
    }
    EXPECT_EQ(keyboard.mapFetches(), 1);

    // Key a types q and, in the second group, the Cyrillic ef.
    int perKeycode = 0;
    KeySym* before = XGetKeyboardMapping(d, static_cast<KeyCode>(a), 1, &perKeycode);
    KeySym remapped[4] = {XK_q, XK_Q, XK_Cyrillic_ef, XK_Cyrillic_EF};
    XChangeKeyboardMapping(d, a, 4, remapped, 1);
    XSync(d, False);
    EXPECT_TRUE(becomes('q'));
    EXPECT_GE(keyboard.mapFetches(), 2);
    const int fetches = keyboard.mapFetches();

    XkbLockGroup(d, XkbUseCoreKbd, 1);
    XSync(d, False);
    EXPECT_TRUE(becomes(0x0444u));
    XkbLockGroup(d, XkbUseCoreKbd, 0);
    XSync(d, False);
    EXPECT_TRUE(becomes('q'));
    EXPECT_EQ(keyboard.mapFetches(), fetches) << "a group change needs no new map";

    XChangeKeyboardMapping(d, a, perKeycode, before, 1);
    XFree(before);
    XSync(d, False);
    EXPECT_TRUE(becomes('a'));
}

} // namespace
