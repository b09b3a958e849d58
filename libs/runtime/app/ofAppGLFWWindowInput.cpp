// The GLFW window's input translation: each callback finds its window, makes
// it current, converts what GLFW reports into the runtime's codes and
// framebuffer pixels, and calls one notification of the window's core events.
#include "ofAppGLFWWindowInput.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "ofAppGLFWWindow.h"
#include "ofAppGLFWWindowLinux.h"
#include "ofLog.h"
#include "ofMath.h"

namespace {

const char* const moduleName = "ofAppGLFWWindow";

// Installed by the main loop; see setGLFWWindowCurrentHook.
void (*currentWindowHook)(ofAppBaseWindow* window) = nullptr;

} // namespace

// Named keys are matched first, so their codes don't depend on the character. Function keys come
// next, then keys without a character, and what is left reports its code point: a press that
// yields 'a' returns 97.
int of::priv::systemKeyCode(int key, int scancode, unsigned int codepoint) {
    switch (key) {
    case GLFW_KEY_ESCAPE:
        return OF_KEY_ESCAPE;
    case GLFW_KEY_ENTER:
    // Both Enter keys share one code here; keyboard_cb also passes GLFW's own key number on, which
    // still tells them apart.
    case GLFW_KEY_KP_ENTER:
        return OF_KEY_RETURN;
    case GLFW_KEY_TAB:
        return OF_KEY_TAB;
    // Backspace is 127 and forward delete 8, not the other way round.
    case GLFW_KEY_BACKSPACE:
        return OF_KEY_BACKSPACE;
    case GLFW_KEY_INSERT:
        return OF_KEY_INSERT;
    case GLFW_KEY_DELETE:
        return OF_KEY_DELETE;
    case GLFW_KEY_RIGHT:
        return OF_KEY_RIGHT;
    case GLFW_KEY_LEFT:
        return OF_KEY_LEFT;
    case GLFW_KEY_DOWN:
        return OF_KEY_DOWN;
    case GLFW_KEY_UP:
        return OF_KEY_UP;
    case GLFW_KEY_PAGE_UP:
        return OF_KEY_PAGE_UP;
    case GLFW_KEY_PAGE_DOWN:
        return OF_KEY_PAGE_DOWN;
    case GLFW_KEY_HOME:
        return OF_KEY_HOME;
    case GLFW_KEY_END:
        return OF_KEY_END;
    case GLFW_KEY_LEFT_SHIFT:
        return OF_KEY_LEFT_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
        return OF_KEY_LEFT_CONTROL;
    case GLFW_KEY_LEFT_ALT:
        return OF_KEY_LEFT_ALT;
    case GLFW_KEY_LEFT_SUPER:
        return OF_KEY_LEFT_SUPER;
    case GLFW_KEY_RIGHT_SHIFT:
        return OF_KEY_RIGHT_SHIFT;
    case GLFW_KEY_RIGHT_CONTROL:
        return OF_KEY_RIGHT_CONTROL;
    case GLFW_KEY_RIGHT_ALT:
        return OF_KEY_RIGHT_ALT;
    case GLFW_KEY_RIGHT_SUPER:
        return OF_KEY_RIGHT_SUPER;
    default:
        break;
    }
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) {
        // Relies on both sets of function key codes being consecutive: F5 is four past F1, so it
        // gives OF_KEY_F1 + 4. Keys from F13 up are outside the range and fall through to the
        // tests below.
        return OF_KEY_F1 + (key - GLFW_KEY_F1);
    }
    // No character: beyond Unicode, as the X11 side's 0xFFFFFFFF for none is too.
    if (codepoint > 0x10FFFFu) {
        // The scancode keeps such keys distinct from one another. A negative scancode counts as 0,
        // so the result never drops below OF_KEY_WITHOUT_CHARACTER.
        return OF_KEY_WITHOUT_CHARACTER + std::max(0, scancode);
    }
    return static_cast<int>(codepoint);
}

// w and h are the size after rotation, so in the 90 degree cases the incoming x runs along h and
// the incoming y along w. With w 600 and h 800, the point (100, 50) becomes (50, 700) for 90_LEFT
// and (550, 100) for 90_RIGHT.
void of::priv::rotateMouseXY(ofOrientation orientation, int w, int h, double& x, double& y) {
    int savedY;
    switch (orientation) {
    case OF_ORIENTATION_180:
        x = w - x;
        y = h - y;
        break;
    case OF_ORIENTATION_90_LEFT:
        // y is overwritten before x is computed from it, hence the copy; being an int, it drops
        // the fraction of y.
        savedY = static_cast<int>(y);
        y = h - x;
        x = savedY;
        break;
    case OF_ORIENTATION_90_RIGHT:
        savedY = static_cast<int>(y);
        y = x;
        x = w - savedY;
        break;
    default:
        break;
    }
}

void of::priv::pointerToPixels(ofOrientation orientation, int w, int h, float pixelScale, double x, double y,
                               int& px, int& py) {
    // Scaling must come before the rotation, because w and h are already in pixels. At scale 1.5
    // with w 600, h 900 and 90_LEFT, the pointer (100, 50) becomes (150, 75) and then (75, 750).
    // Truncation comes last, so x and y keep their fractions through the scaling.
    x *= pixelScale;
    y *= pixelScale;
    rotateMouseXY(orientation, w, h, x, y);
    px = truncateToInt(x);
    py = truncateToInt(y);
}

// A scroll is a distance, not a place, so this is the turn of rotateMouseXY without the window
// size: only axes and signs change. A scroll of (0, 1) becomes (1, 0) for 90_LEFT and (-1, 0) for
// 90_RIGHT.
void of::priv::rotateScrollXY(ofOrientation orientation, double& dx, double& dy) {
    const double x = dx;
    const double y = dy;
    switch (orientation) {
    case OF_ORIENTATION_180:
        dx = -x;
        dy = -y;
        break;
    case OF_ORIENTATION_90_LEFT:
        dx = y;
        dy = -x;
        break;
    case OF_ORIENTATION_90_RIGHT:
        dx = -y;
        dy = x;
        break;
    default:
        break;
    }
}

void of::priv::setGLFWWindowCurrentHook(void (*hook)(ofAppBaseWindow* window)) {
    // There is one hook for the whole process: a new one replaces the last, and null goes back to
    // making only the context current.
    currentWindowHook = hook;
}

ofAppGLFWWindow* ofAppGLFWWindow::setCurrent(GLFWwindow* windowP) {
    // The GLFW window's user pointer must already hold its ofAppGLFWWindow before a callback can
    // arrive, since it is used below without a test.
    auto* window = static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(windowP));
    if (currentWindowHook) {
        currentWindowHook(window);
    }
    // Comes after the hook, so this window's context is the last one asked for before the caller
    // notifies its listeners.
    window->makeCurrent();
    return window;
}

void ofAppGLFWWindow::error_cb(int errorCode, const char* errorDescription) {
    // GLFW passes no window with an error, so this callback doesn't go through setCurrent. A null
    // description is replaced because streaming a null char pointer is undefined.
    ofLogError(moduleName) << errorCode << ": " << (errorDescription ? errorDescription : "");
}

void ofAppGLFWWindow::mouse_cb(GLFWwindow* windowP, int button, int action, int) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    ofCoreEvents& events = window->coreEvents;
    // GLFW sends no position with a button, so the one held by the core events is reported.
    const int x = events.getMouseX();
    const int y = events.getMouseY();
    if (action == GLFW_PRESS) {
        // The button chosen at the press is the one its release reports,
        // whatever the modifiers do in between.
        const int reported = reportedButton(button, events);
        // Keyed by GLFW's number, not the reported one: a left button turned into a right click
        // and the real right button can be held together, and each finds its own entry at release.
        window->heldButtons[button] = reported;
        window->lastButton = reported;
        events.notifyMousePressed(x, y, reported);
    } else if (action == GLFW_RELEASE) {
        const auto held = window->heldButtons.find(button);
        // Released already, when the window lost the focus.
        if (held == window->heldButtons.end()) {
            return;
        }
        // Copied out first, because erasing the entry invalidates the iterator.
        const int reported = held->second;
        window->heldButtons.erase(held);
        window->lastButton = reported;
        events.notifyMouseReleased(x, y, reported);
    }
}

int ofAppGLFWWindow::reportedButton(int button, const ofCoreEvents& events) {
    // One-button mice: Control makes a right click, Alt a middle click.
    if (button == GLFW_MOUSE_BUTTON_LEFT && events.getKeyPressed(OF_KEY_CONTROL)) {
        button = GLFW_MOUSE_BUTTON_RIGHT;
    }
    if (button == GLFW_MOUSE_BUTTON_LEFT && events.getKeyPressed(OF_KEY_ALT)) {
        button = GLFW_MOUSE_BUTTON_MIDDLE;
    }
    switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
        return OF_MOUSE_BUTTON_LEFT;
    case GLFW_MOUSE_BUTTON_RIGHT:
        return OF_MOUSE_BUTTON_RIGHT;
    case GLFW_MOUSE_BUTTON_MIDDLE:
        return OF_MOUSE_BUTTON_MIDDLE;
    default:
        // Further buttons keep GLFW's number.
        return button;
    }
}

void ofAppGLFWWindow::motion_cb(GLFWwindow* windowP, double x, double y) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    int px = 0;
    int py = 0;
    of::priv::pointerToPixels(window->orientation, window->getWidth(), window->getHeight(),
                              window->pixelScale, x, y, px, py);
    if (!window->heldButtons.empty()) {
        // One drag is reported per motion, however many buttons are held.
        window->coreEvents.notifyMouseDragged(px, py, window->lastButton);
    } else {
        window->coreEvents.notifyMouseMoved(px, py);
    }
}

void ofAppGLFWWindow::entry_cb(GLFWwindow* windowP, int entered) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    const int x = window->coreEvents.getMouseX();
    const int y = window->coreEvents.getMouseY();
    if (entered) {
        window->coreEvents.notifyMouseEntered(x, y);
    } else {
        window->coreEvents.notifyMouseExited(x, y);
    }
}

// The list holds at most one entry per scancode, since keyboard_cb inserts only when this finds
// none. The pointer leads into heldKeys and is good only until the list next changes, so callers
// copy the entry before they insert, erase or notify.
const ofAppGLFWWindow::HeldKey* ofAppGLFWWindow::findHeldKey(int scancode) const {
    for (const HeldKey& k : heldKeys) {
        if (k.scancode == scancode) {
            return &k;
        }
    }
    return nullptr;
}

void ofAppGLFWWindow::key_cb(GLFWwindow* windowP, int key, int scancode, int action, int mods) {
    // Reads the user pointer directly and leaves setCurrent to keyboard_cb, so the hook runs once
    // per key event.
    const auto* window = static_cast<const ofAppGLFWWindow*>(glfwGetWindowUserPointer(windowP));
    // Repeats and the release report what the press did; only a press looks
    // its character up.
    const HeldKey* held = window->findHeldKey(scancode);
    const unsigned int codepoint = held ? held->codepoint : of::priv::keyEventCodePointLinux(scancode, mods);
    keyboard_cb(windowP, key, scancode, codepoint, action, mods);
}

void ofAppGLFWWindow::keyboard_cb(GLFWwindow* windowP, int key, int scancode, unsigned int codepoint,
                                  int action, int) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    const HeldKey* held = window->findHeldKey(scancode);
    if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        // A physical key keeps the codes of its first press until released,
        // whatever the modifiers and locks do in between.
        HeldKey k;
        if (held) {
            k = *held;
        } else {
            k = HeldKey{scancode, of::priv::systemKeyCode(key, scancode, codepoint), key, codepoint};
            auto& keys = window->heldKeys;
            // Goes before the first larger scancode, or at the end if there is none, which keeps
            // the list sorted: with 30 and 40 held, 38 lands between them.
            keys.insert(std::find_if(keys.begin(), keys.end(),
                                     [scancode](const HeldKey& h) { return h.scancode > scancode; }),
                        k);
        }
        window->coreEvents.notifyKeyPressed(k.key, k.keycode, scancode, static_cast<int>(k.codepoint));
    } else if (action == GLFW_RELEASE) {
        // Released already, when the window lost the focus, or pressed
        // before the window had it.
        if (!held) {
            return;
        }
        // Must be a copy: the erase moves later entries down into the place held points to.
        const HeldKey k = *held;
        window->heldKeys.erase(window->heldKeys.begin() + (held - window->heldKeys.data()));
        window->coreEvents.notifyKeyReleased(k.key, k.keycode, scancode, static_cast<int>(k.codepoint));
    }
}

void ofAppGLFWWindow::focus_cb(GLFWwindow* windowP, int focused) {
    if (!focused) {
        setCurrent(windowP)->releaseHeldInput();
    }
}

void ofAppGLFWWindow::iconify_cb(GLFWwindow* windowP, int iconified) {
    if (iconified) {
        setCurrent(windowP)->releaseHeldInput();
    }
}

// Without the focus no release would come: every held key and button gets
// its release now, with the codes of its press.
void ofAppGLFWWindow::releaseHeldInput() {
    // Both lists are emptied before the first notification. A listener that brings about another
    // loss of focus then finds nothing held, and no release is reported twice.
    const auto keys = std::move(heldKeys);
    const auto buttons = std::move(heldButtons);
    // A moved-from container is only sure to be valid, not empty, so it is cleared. The move may
    // also have taken the storage; reserving the old capacity again spares later key presses the
    // allocation.
    heldKeys.clear();
    heldKeys.reserve(keys.capacity());
    heldButtons.clear();
    for (const HeldKey& k : keys) {
        coreEvents.notifyKeyReleased(k.key, k.keycode, k.scancode, static_cast<int>(k.codepoint));
    }
    const int x = coreEvents.getMouseX();
    const int y = coreEvents.getMouseY();
    for (const auto& held : buttons) {
        lastButton = held.second;
        coreEvents.notifyMouseReleased(x, y, held.second);
    }
    // Done after the releases, so that no pressed state outlives the loss of focus, even for codes
    // that had no entry in the held lists.
    coreEvents.pressedKeys.clear();
    coreEvents.pressedMouseButtons.clear();
}

void ofAppGLFWWindow::resize_cb(GLFWwindow* windowP, int w, int h) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    // w and h are screen coordinates and are stored as such. The known size is refreshed before
    // the notification, so listeners already see it; they are told pixels, so 800 wide at scale
    // 1.5 is reported as 1200.
    window->windowWidth = w;
    window->windowHeight = h;
    window->updateKnownSize();
    window->coreEvents.notifyWindowResized(window->toPixels(w), window->toPixels(h));
    window->framesSinceResize = 0;
}

void ofAppGLFWWindow::content_scale_cb(GLFWwindow* windowP, float xScale, float) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    // A new monitor may bring a new framebuffer size per screen coordinate too.
    int w = 0;
    int h = 0;
    int fw = 0;
    int fh = 0;
    glfwGetWindowSize(windowP, &w, &h);
    glfwGetFramebufferSize(windowP, &fw, &fh);
    window->windowWidth = w;
    window->windowHeight = h;
    // A framebuffer of 1920 for a width of 1280 gives 1.5. A zero width can't be divided by, so
    // the earlier scale stays. The sizes are stored above first, because applyScales refreshes the
    // known size and itself reports the resize. Only the horizontal content scale is used.
    window->applyScales(w > 0 ? measuredPixelScale(fw, w) : window->pixelScale, xScale);
}

void ofAppGLFWWindow::exit_cb(GLFWwindow* windowP) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    // Only notifies; the window isn't closed here.
    window->coreEvents.notifyExit();
}

void ofAppGLFWWindow::scroll_cb(GLFWwindow* windowP, double x, double y) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    // x and y are the callback's own copies, turned in place. They are scroll offsets, so
    // pixelScale isn't applied to them.
    of::priv::rotateScrollXY(window->orientation, x, y);
    window->coreEvents.notifyMouseScrolled(window->coreEvents.getMouseX(), window->coreEvents.getMouseY(),
                                           static_cast<float>(x), static_cast<float>(y));
}

void ofAppGLFWWindow::drop_cb(GLFWwindow* windowP, int numFiles, const char** dropString) {
    ofAppGLFWWindow* window = setCurrent(windowP);
    ofDragInfo info;
    for (int i = 0; i < numFiles; ++i) {
        // GLFW's strings last only as long as the callback, so they are copied. A null one becomes
        // an empty entry, which keeps the count and order of the drop.
        info.files.emplace_back(dropString[i] ? dropString[i] : "");
    }
    // GLFW gives no position with a drop, so the pointer position held by the core events stands
    // in for it.
    info.position = ofVec3f(static_cast<float>(window->coreEvents.getMouseX()),
                            static_cast<float>(window->coreEvents.getMouseY()), 0.f);
    window->coreEvents.notifyDragEvent(info);
}
