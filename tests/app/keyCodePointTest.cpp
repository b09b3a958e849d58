// The character a key event produces, looked up from real key presses injected
// through XTest into a plain X window.
#include <gtest/gtest.h>

#include "e2eSupport.h"
#include "ofAppGLFWWindowLinux.h"

// After gtest: Xlib's macros (None, ...) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
        of::priv::KeyModifiersLinux held;
        held.shift = (e.xkey.state & ShiftMask) != 0;
        held.control = (e.xkey.state & ControlMask) != 0;
        held.alt = (e.xkey.state & Mod1Mask) != 0;
        held.super = (e.xkey.state & Mod4Mask) != 0;
        const uint32_t cp = of::priv::keyCodePointLinux(d, static_cast<int>(e.xkey.keycode),
                                                        of::priv::keyStateLinux(d, held));
        // Drain the rest of this round's events.
        XSync(d, False);
        while (XPending(d))
            XNextEvent(d, &e);
        return cp;
    }

    e2e::VirtualDisplay server;
    std::unique_ptr<e2e::X> x;
    Window window = 0;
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

TEST_F(KeyCodePointTest, CapsLockIsHonouredFromTheServerState) {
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
    EXPECT_EQ(of::priv::keyCodePointLinux(nullptr, 38, 0), none);
    EXPECT_EQ(of::priv::keyCodePointLinux(x->display(), -1, 0), none);
    EXPECT_EQ(of::priv::keyCodePointLinux(x->display(), 4096, 0), none);
    EXPECT_EQ(of::priv::keyStateLinux(nullptr, {}), 0u);
}

} // namespace
