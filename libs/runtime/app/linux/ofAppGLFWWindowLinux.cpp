// X11 side of the GLFW window: the character a key event produces, derived from
// the key event itself (GLFW's scancode is the X key code) instead of waiting for
// a character callback that an input method may delay and Control suppresses.
#include "ofAppGLFWWindowLinux.h"

#include <GLFW/glfw3.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

// NOTE: GLFW's native X11 accessor, declared by hand: glfw3native.h would need
// the XRandR headers and bring Xlib's macros into every file that includes it.
extern "C" Display* glfwGetX11Display(void);

// NOTE: Xlib's own keysym-to-Unicode table (the one its UTF-8 lookup uses). It is
// exported but not declared in a public header; weak so a libX11 without it
// still links and falls back to the direct ranges below.
extern "C" unsigned int KeySymToUcs4(KeySym keysym) __attribute__((weak));

namespace {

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

} // namespace

namespace of {
namespace priv {

KeyModifiersLinux keyModifiersLinux(int glfwMods) {
    KeyModifiersLinux held;
    held.shift = (glfwMods & GLFW_MOD_SHIFT) != 0;
    held.control = (glfwMods & GLFW_MOD_CONTROL) != 0;
    held.alt = (glfwMods & GLFW_MOD_ALT) != 0;
    held.super = (glfwMods & GLFW_MOD_SUPER) != 0;
    return held;
}

uint32_t keyEventCodePointLinux(int scancode, int glfwMods) {
    Display* display = glfwGetX11Display();
    return keyCodePointLinux(display, scancode, keyStateLinux(display, keyModifiersLinux(glfwMods)));
}

unsigned int keyStateLinux(void* x11Display, const KeyModifiersLinux& held) {
    auto* display = static_cast<Display*>(x11Display);
    if (!display) {
        return 0;
    }
    XkbStateRec current{};
    if (XkbGetState(display, XkbUseCoreKbd, &current) != Success) {
        current = XkbStateRec{};
    }
    const unsigned int altMask =
        XkbKeysymToModifiers(display, XK_Alt_L) | XkbKeysymToModifiers(display, XK_Meta_L);
    const unsigned int superMask = XkbKeysymToModifiers(display, XK_Super_L);
    const unsigned int numLockMask = XkbKeysymToModifiers(display, XK_Num_Lock);

    // The event's own modifiers are what GLFW reported; the server's state is
    // newer than the event, so only the layout group, the locks GLFW does not
    // report and level-three shifts (AltGr) are taken from it.
    const unsigned int reported = ShiftMask | ControlMask | LockMask | altMask | superMask | numLockMask;
    unsigned int mods = (current.mods & ~reported) & 0xffu;
    if (held.shift) mods |= ShiftMask;
    if (held.control) mods |= ControlMask;
    if (held.alt) mods |= altMask;
    if (held.super) mods |= superMask;
    if (current.locked_mods & LockMask) mods |= LockMask;
    if (current.locked_mods & numLockMask) mods |= numLockMask;
    return XkbBuildCoreState(mods, current.group);
}

uint32_t keyCodePointLinux(void* x11Display, int keycode, unsigned int state) {
    auto* display = static_cast<Display*>(x11Display);
    if (!display || keycode < 8 || keycode > 255) {
        return noCharacter;
    }
    // Fetched per key event so a layout switched at run time is honoured.
    XkbDescPtr keyboard =
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!keyboard) {
        return noCharacter;
    }
    KeySym keysym = NoSymbol;
    unsigned int consumed = 0;
    const Bool found =
        XkbTranslateKeyCode(keyboard, static_cast<KeyCode>(keycode), state, &consumed, &keysym);
    XkbFreeKeyboard(keyboard, 0, True);
    if (!found) {
        return noCharacter;
    }
    return keysymToCodePoint(keysym);
}

} // namespace priv
} // namespace of
