// X11 side of the GLFW window: the character a key event produces, derived from
// the key event itself (GLFW's scancode is the X key code) instead of waiting for
// a character callback that an input method may delay and Control suppresses;
// and the window's size, followed from the server's reports of its changes.
#include "ofAppGLFWWindowLinux.h"

#include <GLFW/glfw3.h>
#include <poll.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "ofLog.h"

// NOTE: GLFW's native X11 accessor, declared by hand: glfw3native.h would need
// the XRandR headers and bring Xlib's macros into every file that includes it.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

// NOTE: Xlib's own keysym-to-Unicode table (the one its UTF-8 lookup uses). It is
// exported but not declared in a public header; weak so a libX11 without it
// still links and falls back to the direct ranges below.
extern "C" unsigned int KeySymToUcs4(KeySym keysym) __attribute__((weak));

namespace {

const char* const moduleName = "ofAppGLFWWindow";

constexpr uint32_t noCharacter = 0xFFFFFFFFu;

// Keysyms whose character is their low seven bits: the editing controls and
// the keypad keys that type something.
bool isControlOrKeypadKeysym(KeySym ks) {
    return (ks >= XK_BackSpace && ks <= XK_Clear) || ks == XK_Return || ks == XK_Escape || ks == XK_Delete ||
           ks == XK_KP_Tab || ks == XK_KP_Enter || ks == XK_KP_Equal ||
           (ks >= XK_KP_Multiply && ks <= XK_KP_9);
}

uint32_t keysymToCodePoint(KeySym ks) {
    if (ks == NoSymbol) {
        return noCharacter;
    }
    if (ks == XK_KP_Space) {
        return ' ';
    }
    if (isControlOrKeypadKeysym(ks)) {
        return static_cast<uint32_t>(ks & 0x7f);
    }
    uint32_t ucs = 0;
    if (KeySymToUcs4) {
        ucs = KeySymToUcs4(ks);
    } else if ((ks & 0xff000000ul) == 0x01000000ul) {
        ucs = static_cast<uint32_t>(ks & 0x00fffffful);
    } else if ((ks >= 0x20 && ks <= 0x7e) || (ks >= 0xa0 && ks <= 0xff)) {
        ucs = static_cast<uint32_t>(ks);
    }
    // Dead keys, function keys and modifiers have no character of their own.
    return ucs == 0 ? noCharacter : ucs;
}

// Whether XPending could find anything on a connection: events in Xlib's
// queue, or bytes (or a hang-up, which XPending then reports) on its socket.
// Asking this costs no call into Xlib, where XPending locks the display and
// reads the socket. Events read while a request of our own was sent or
// answered may also wait in xcb's queue, out of sight of both: after such a
// request the caller drains once whatever this says.
bool mayHaveEvents(Display* display) {
    if (XQLength(display) > 0) {
        return true;
    }
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    return poll(&socket, 1, 0) > 0;
}

// Hands each event that has come on the connection to `take`, without
// waiting; looks only when something may have come or `mustDrain` says a
// request of our own may have brought events along.
template <typename Take> void takeArrivedEvents(Display* display, bool& mustDrain, Take&& take) {
    if (!mustDrain && !mayHaveEvents(display)) {
        return;
    }
    mustDrain = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        take(event);
    }
}

// The window's size as the server has it now: one round trip.
bool windowSize(Display* display, Window window, int& width, int& height) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) == 0) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

namespace of {
namespace priv {

KeyModifiersLinux keyModifiersLinux(int glfwMods) {
    KeyModifiersLinux held;
    held.shift = (glfwMods & GLFW_MOD_SHIFT) != 0;
    held.control = (glfwMods & GLFW_MOD_CONTROL) != 0;
    held.alt = (glfwMods & GLFW_MOD_ALT) != 0;
    held.super = (glfwMods & GLFW_MOD_SUPER) != 0;
    held.capsLock = (glfwMods & GLFW_MOD_CAPS_LOCK) != 0;
    held.numLock = (glfwMods & GLFW_MOD_NUM_LOCK) != 0;
    return held;
}

KeyboardMapLinux::~KeyboardMapLinux() {
    if (keyboard) {
        XkbFreeKeyboard(static_cast<XkbDescPtr>(keyboard), 0, True);
    }
    if (connection) {
        XCloseDisplay(static_cast<Display*>(connection));
    }
}

bool KeyboardMapLinux::open(const std::string& displayName) {
    if (connection) {
        return true;
    }
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int error = 0;
    int reason = 0;
    std::string name = displayName; // Xlib takes a mutable string
    Display* display = XkbOpenDisplay(name.data(), &eventBase, &error, &major, &minor, &reason);
    if (!display) {
        ofLogError(moduleName) << "couldn't open a keyboard connection to display \"" << displayName
                               << "\": key events carry no character";
        return false;
    }
    connection = display;
    // Told of every change of the mapping and of the group and modifiers, so
    // that nothing is asked per key event.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbStateNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbStateNotifyMask);
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask | XkbModifierStateMask,
                          XkbGroupStateMask | XkbModifierStateMask);
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        group = state.group;
        mods = state.mods;
    }
    fetchMap();
    mustDrain = true;
    return true;
}

bool KeyboardMapLinux::fetchMap() {
    auto* display = static_cast<Display*>(connection);
    if (keyboard) {
        XkbFreeKeyboard(static_cast<XkbDescPtr>(keyboard), 0, True);
        keyboard = nullptr;
    }
    ++fetches;
    stale = false;
    XkbDescPtr map = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!map) {
        return false;
    }
    keyboard = map;
    // The modifiers bound to these keysyms, from the map just fetched: the
    // lookups below must not ask the server again.
    const auto modifiersOf = [&](KeySym ks) {
        unsigned int mask = 0;
        for (int kc = map->min_key_code; kc <= map->max_key_code; ++kc) {
            const int width = XkbKeyNumSyms(map, kc);
            const KeySym* syms = XkbKeySymsPtr(map, kc);
            for (int i = 0; i < width; ++i) {
                if (syms[i] == ks) {
                    mask |= map->map->modmap[kc];
                }
            }
        }
        return mask;
    };
    altMask = modifiersOf(XK_Alt_L) | modifiersOf(XK_Meta_L);
    superMask = modifiersOf(XK_Super_L);
    numLockMask = modifiersOf(XK_Num_Lock);
    return true;
}

// Reads what the server has sent on this connection without waiting for it.
void KeyboardMapLinux::takeServerChanges() {
    auto* display = static_cast<Display*>(connection);
    if (!display) {
        return;
    }
    takeArrivedEvents(display, mustDrain, [this](const XEvent& event) {
        if (event.type != eventBase + XkbEventCode) {
            return;
        }
        const auto* xkb = reinterpret_cast<const XkbEvent*>(&event);
        switch (xkb->any.xkb_type) {
        case XkbStateNotify:
            group = static_cast<unsigned int>(xkb->state.group);
            mods = xkb->state.mods;
            break;
        case XkbMapNotify:
        case XkbNewKeyboardNotify:
            stale = true;
            break;
        default:
            break;
        }
    });
    if (stale) {
        fetchMap();
        mustDrain = true;
    }
}

uint32_t KeyboardMapLinux::codePoint(int keycode, const KeyModifiersLinux& held) const {
    if (!keyboard || keycode < 8 || keycode > 255) {
        return noCharacter;
    }
    // The event's own modifiers and locks are what GLFW reported; the
    // reported state is newer than the event, so only the layout group and
    // level-three shifts (AltGr) are taken from it.
    const unsigned int reported = ShiftMask | ControlMask | LockMask | altMask | superMask | numLockMask;
    unsigned int state = (mods & ~reported) & 0xffu;
    if (held.shift) state |= ShiftMask;
    if (held.control) state |= ControlMask;
    if (held.alt) state |= altMask;
    if (held.super) state |= superMask;
    if (held.capsLock) state |= LockMask;
    if (held.numLock) state |= numLockMask;
    KeySym keysym = NoSymbol;
    unsigned int consumed = 0;
    if (!XkbTranslateKeyCode(static_cast<XkbDescPtr>(keyboard), static_cast<KeyCode>(keycode),
                             XkbBuildCoreState(state, static_cast<int>(group)), &consumed, &keysym)) {
        return noCharacter;
    }
    return keysymToCodePoint(keysym);
}

WindowSizesLinux::~WindowSizesLinux() {
    if (connection) {
        XCloseDisplay(static_cast<Display*>(connection));
    }
}

bool WindowSizesLinux::open(const std::string& displayName) {
    if (connection) {
        return true;
    }
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) {
        ofLogWarning(moduleName) << "couldn't open a connection to display \"" << displayName
                                 << "\" to follow window sizes: asking the server for them every frame";
        return false;
    }
    connection = display;
    return true;
}

const WindowSizesLinux::Followed* WindowSizesLinux::find(unsigned long window) const {
    for (const Followed& f : windows) {
        if (f.window == window) {
            return &f;
        }
    }
    return nullptr;
}

WindowSizesLinux::Followed* WindowSizesLinux::find(unsigned long window) {
    return const_cast<Followed*>(static_cast<const WindowSizesLinux*>(this)->find(window));
}

bool WindowSizesLinux::size(unsigned long window, int& width, int& height) const {
    const Followed* f = find(window);
    if (!f) {
        return false;
    }
    width = f->width;
    height = f->height;
    return true;
}

bool WindowSizesLinux::follow(unsigned long window) {
    auto* display = static_cast<Display*>(connection);
    if (!display || window == 0) {
        return false;
    }
    forget(window);
    // Told first, asked second: a change between the two is reported after
    // the answer, so none is missed.
    Followed followed{window, NextRequest(display), 0, 0, false};
    XSelectInput(display, window, StructureNotifyMask);
    if (!askSize(followed)) {
        return false;
    }
    windows.push_back(followed);
    return true;
}

void WindowSizesLinux::forget(unsigned long window) {
    if (const Followed* f = find(window)) {
        windows.erase(windows.begin() + (f - windows.data()));
    }
}

void WindowSizesLinux::askAgain(unsigned long window) {
    if (Followed* f = find(window)) {
        f->ask = true;
    }
}

bool WindowSizesLinux::askSize(Followed& followed) {
    auto* display = static_cast<Display*>(connection);
    ++queries;
    followed.ask = false;
    const bool answered = windowSize(display, followed.window, followed.width, followed.height);
    // Reports that came before the answer are older, the last of them of
    // the same size; the next drain, which this makes run, takes them in
    // before a newer one can be undone by them.
    mustDrain = true;
    return answered;
}

void WindowSizesLinux::takeServerChanges() {
    auto* display = static_cast<Display*>(connection);
    if (!display) {
        return;
    }
    for (Followed& f : windows) {
        if (f.ask) {
            askSize(f);
        }
    }
    takeArrivedEvents(display, mustDrain, [this](const XEvent& event) {
        // A window manager's own notices (send_event) tell of moves of its
        // frame; every change of the window's size is told by the server.
        if (event.type != ConfigureNotify || event.xconfigure.send_event) {
            return;
        }
        Followed* f = find(event.xconfigure.window);
        if (f && event.xconfigure.serial >= f->firstSerial) {
            f->width = event.xconfigure.width;
            f->height = event.xconfigure.height;
        }
    });
}

namespace {

// One of each for the process, as GLFW keeps one display connection, with a
// connection of its own opened once GLFW has one. Never destroyed: closing
// its connection at exit, when the server may be gone already, would end the
// process with an X I/O error.
template <typename Follower> Follower* processFollower() {
    static Follower* follower = new Follower();
    static bool tried = false;
    if (!tried) {
        if (Display* display = glfwGetX11Display()) {
            tried = true;
            follower->open(DisplayString(display));
        }
    }
    return follower;
}

KeyboardMapLinux* processKeyboardMap() {
    return processFollower<KeyboardMapLinux>();
}

} // namespace

uint32_t keyEventCodePointLinux(int scancode, int glfwMods) {
    return processKeyboardMap()->codePoint(scancode, keyModifiersLinux(glfwMods));
}

void takeKeyboardChangesLinux() {
    processKeyboardMap()->takeServerChanges();
}

namespace {

// The sizes of the process's windows, on a connection of their own so that
// taking in their reports never takes the keyboard's, or GLFW's, events.
WindowSizesLinux* processWindowSizes() {
    return processFollower<WindowSizesLinux>();
}

} // namespace

void followFramebufferSizeLinux(GLFWwindow* window) {
    processWindowSizes()->follow(glfwGetX11Window(window));
}

void forgetFramebufferSizeLinux(GLFWwindow* window) {
    processWindowSizes()->forget(glfwGetX11Window(window));
}

void framebufferResizeRequestedLinux(GLFWwindow* window) {
    processWindowSizes()->askAgain(glfwGetX11Window(window));
}

} // namespace priv
} // namespace of

void of::priv::framebufferSizeLinux(GLFWwindow* window, int& width, int& height) {
    WindowSizesLinux* sizes = processWindowSizes();
    sizes->takeServerChanges();
    if (sizes->size(glfwGetX11Window(window), width, height)) {
        return;
    }
    Display* display = glfwGetX11Display();
    const Window handle = display ? glfwGetX11Window(window) : 0;
    if (handle == 0 || !windowSize(display, handle, width, height)) {
        glfwGetFramebufferSize(window, &width, &height);
    }
}

float of::priv::contentScaleLinux(GLFWwindow* window) {
    float x = 1.f;
    float y = 1.f;
    glfwGetWindowContentScale(window, &x, &y);
    return x;
}

void of::priv::followContentScaleLinux(GLFWwindow* window, void (*changed)(GLFWwindow*, float, float)) {
    glfwSetWindowContentScaleCallback(window, changed);
}
