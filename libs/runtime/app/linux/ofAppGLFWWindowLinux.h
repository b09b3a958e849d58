#pragma once

// The X11 side of the GLFW window, private to the runtime: what GLFW does not
// tell about a key event, and the window's size without a round trip per
// frame. No X11 type appears here.

#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

namespace of {
namespace priv {

// Modifiers and locks GLFW reported with a key event.
struct KeyModifiersLinux {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    bool capsLock = false;
    bool numLock = false;
};

// The GLFW modifier bits of a key event (locks included when the window asks
// GLFW for them).
KeyModifiersLinux keyModifiersLinux(int glfwMods);

// The keyboard map of an X display, kept over a connection of its own so that
// a key event costs no round trip: fetched once, fetched again only when the
// server reports a change of the mapping, with the layout group and the
// modifiers GLFW does not report (AltGr and the like) taken from the state
// changes the server reports.
class KeyboardMapLinux {
public:
    KeyboardMapLinux() = default;
    ~KeyboardMapLinux();
    KeyboardMapLinux(const KeyboardMapLinux&) = delete;
    KeyboardMapLinux& operator=(const KeyboardMapLinux&) = delete;

    // Connects to the display (an X display name); false, with an error
    // entry, when that fails: every lookup then answers no character.
    bool open(const std::string& displayName);
    bool isOpen() const { return connection != nullptr; }

    // Takes in the changes the server has reported, without waiting for any:
    // a new map is fetched only after a change of the mapping.
    void takeServerChanges();

    // The Unicode code point of the character that X key code `keycode`
    // produces with the given modifiers (Control does not turn letters into
    // control codes), or 0xFFFFFFFF when it produces none. Asks nothing of
    // the server.
    uint32_t codePoint(int keycode, const KeyModifiersLinux& held) const;

    // How often the map was fetched from the server.
    int mapFetches() const { return fetches; }

private:
    bool fetchMap();

    void* connection = nullptr;
    void* keyboard = nullptr;
    int eventBase = 0;
    int fetches = 0;
    bool stale = false;
    // Set after a request of our own: its reply may have brought events
    // along into Xlib, where no check of the socket sees them.
    bool mustDrain = true;
    // Last reported state: effective group and modifiers.
    unsigned int group = 0;
    unsigned int mods = 0;
    // Masks of the modifiers GLFW reports, from the map.
    unsigned int altMask = 0;
    unsigned int superMask = 0;
    unsigned int numLockMask = 0;
};

// The sizes of X windows as the server has them, kept over a connection of
// its own that the server tells of every change (ConfigureNotify), so that
// asking costs no round trip: each window's size is asked once, when it
// starts being followed. Windows are X window ids.
class WindowSizesLinux {
public:
    WindowSizesLinux() = default;
    ~WindowSizesLinux();
    WindowSizesLinux(const WindowSizesLinux&) = delete;
    WindowSizesLinux& operator=(const WindowSizesLinux&) = delete;

    // Connects to the display (an X display name); false, with a warning,
    // when that fails: no window can then be followed.
    bool open(const std::string& displayName);

    // Starts following a window (again, if it was), asking its size now;
    // false when it cannot be followed.
    bool follow(unsigned long window);
    // Forgets a window, before it is destroyed.
    void forget(unsigned long window);
    // The size of a followed window is asked of the server again at the
    // next takeServerChanges: after a resize this process asked for on
    // another connection, which the server may not have reported here yet.
    void askAgain(unsigned long window);

    // Takes in the changes the server has reported, without waiting for any.
    void takeServerChanges();

    // The size of a followed window as last reported; false for any other.
    bool size(unsigned long window, int& width, int& height) const;

    // How often a size was asked of the server.
    int sizeQueries() const { return queries; }

private:
    struct Followed {
        unsigned long window;
        // Reports older than the request that started following the window
        // are of an earlier window that had the same id.
        unsigned long firstSerial;
        int width;
        int height;
        bool ask;
    };
    const Followed* find(unsigned long window) const;
    Followed* find(unsigned long window);
    bool askSize(Followed& followed);

    void* connection = nullptr;
    std::vector<Followed> windows;
    int queries = 0;
    bool mustDrain = false;
};

// The character of a key event on GLFW's display (GLFW's scancode is the X
// key code), or 0xFFFFFFFF when it produces none.
uint32_t keyEventCodePointLinux(int scancode, int glfwMods);

// Before each poll of window-system events: the keyboard changes reported
// since the last one apply to the key events of this poll.
void takeKeyboardChangesLinux();

// The framebuffer size of a GLFW window as the X server has it now: from the
// server's reports of changes, taken in first, for a window set up with
// followFramebufferSizeLinux; otherwise asked of the server, in one request
// where glfwGetFramebufferSize makes two (attributes and geometry).
void framebufferSizeLinux(GLFWwindow* window, int& width, int& height);

// A GLFW window's framebuffer size is followed from its creation to its
// destruction, and asked again after a resize of its own.
void followFramebufferSizeLinux(GLFWwindow* window);
void forgetFramebufferSizeLinux(GLFWwindow* window);
void framebufferResizeRequestedLinux(GLFWwindow* window);

// How much larger the desktop wants things drawn on the window's monitor (the X resource
// Xft.dpi over 96 on X11), and a callback for when that changes.
float contentScaleLinux(GLFWwindow* window);
void followContentScaleLinux(GLFWwindow* window, void (*changed)(GLFWwindow*, float, float));

} // namespace priv
} // namespace of
