#pragma once

// The lifecycle and input events of one window, with the input state that
// its notifications keep, plus the argument types, key codes and mouse
// buttons shared by the whole runtime.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ofEvent.h"
#include "ofFpsCounter.h"
#include "ofTimer.h"
#include "ofVec3f.h"

// Special keys; every other key is reported as its Unicode code point.
constexpr int OF_KEY_DELETE = 8; // forward Delete
constexpr int OF_KEY_TAB = 9;
constexpr int OF_KEY_RETURN = 13;
constexpr int OF_KEY_ESCAPE = 27;
constexpr int OF_KEY_BACKSPACE = 127;

constexpr int OF_KEY_F1 = 257;
constexpr int OF_KEY_F2 = 258;
constexpr int OF_KEY_F3 = 259;
constexpr int OF_KEY_F4 = 260;
constexpr int OF_KEY_F5 = 261;
constexpr int OF_KEY_F6 = 262;
constexpr int OF_KEY_F7 = 263;
constexpr int OF_KEY_F8 = 264;
constexpr int OF_KEY_F9 = 265;
constexpr int OF_KEY_F10 = 266;
constexpr int OF_KEY_F11 = 267;
constexpr int OF_KEY_F12 = 268;

constexpr int OF_KEY_LEFT = 356;
constexpr int OF_KEY_UP = 357;
constexpr int OF_KEY_RIGHT = 358;
constexpr int OF_KEY_DOWN = 359;
constexpr int OF_KEY_PAGE_UP = 360;
constexpr int OF_KEY_PAGE_DOWN = 361;
constexpr int OF_KEY_HOME = 362;
constexpr int OF_KEY_END = 363;
constexpr int OF_KEY_INSERT = 364;

// A key outside the table above that types no character (Caps Lock, Pause,
// ...) reports this plus its scancode: a code of its own, beyond every
// character's code point.
constexpr int OF_KEY_WITHOUT_CHARACTER = 0x110000;

// Each modifier has a generic code G; its left key is G + 1, its right G + 2.
constexpr int OF_KEY_CONTROL = 0x300;
constexpr int OF_KEY_LEFT_CONTROL = OF_KEY_CONTROL + 1;
constexpr int OF_KEY_RIGHT_CONTROL = OF_KEY_CONTROL + 2;
constexpr int OF_KEY_ALT = 0x500;
constexpr int OF_KEY_LEFT_ALT = OF_KEY_ALT + 1;
constexpr int OF_KEY_RIGHT_ALT = OF_KEY_ALT + 2;
constexpr int OF_KEY_SHIFT = 0x900;
constexpr int OF_KEY_LEFT_SHIFT = OF_KEY_SHIFT + 1;
constexpr int OF_KEY_RIGHT_SHIFT = OF_KEY_SHIFT + 2;
constexpr int OF_KEY_SUPER = 0x1100;
constexpr int OF_KEY_LEFT_SUPER = OF_KEY_SUPER + 1;
constexpr int OF_KEY_RIGHT_SUPER = OF_KEY_SUPER + 2;

// Further buttons keep the window system's numbers (3 and up).
constexpr int OF_MOUSE_BUTTON_LEFT = 0;
constexpr int OF_MOUSE_BUTTON_MIDDLE = 1;
constexpr int OF_MOUSE_BUTTON_RIGHT = 2;

class ofEventArgs {};

class ofKeyEventArgs : public ofEventArgs {
public:
    enum Type : int { Pressed = 0, Released = 1 };

    ofKeyEventArgs() = default;
    ofKeyEventArgs(Type type, int key, int keycode, int scancode, std::uint32_t codepoint)
        : type(type), key(key), keycode(keycode), scancode(scancode), codepoint(codepoint) {}

    Type type = Pressed;
    int key = 0;     // a special key code or the character's code point
    int keycode = 0; // window system's key code
    int scancode = 0;
    std::uint32_t codepoint = 0; // 0 when the key makes no character
};

class ofMouseEventArgs : public ofEventArgs {
public:
    enum Type : int {
        Pressed = 0,
        Moved = 1,
        Released = 2,
        Dragged = 3,
        Scrolled = 4,
        Entered = 5,
        Exited = 6
    };

    ofMouseEventArgs() = default;
    ofMouseEventArgs(Type type, float x, float y, int button = 0, float scrollX = 0.f, float scrollY = 0.f)
        : x(x), y(y), type(type), button(button), scrollX(scrollX), scrollY(scrollY) {}

    float x = 0.f; // window pixels
    float y = 0.f;
    Type type = Moved;
    int button = 0;
    float scrollX = 0.f;
    float scrollY = 0.f;
};

class ofResizeEventArgs : public ofEventArgs {
public:
    ofResizeEventArgs() = default;
    ofResizeEventArgs(int width, int height) : width(width), height(height) {}

    int width = 0;
    int height = 0;
};

class ofDragInfo : public ofEventArgs {
public:
    std::vector<std::string> files;
    ofVec3f position{0.f, 0.f, 0.f}; // where the files were dropped, z = 0
};

class ofMessage : public ofEventArgs {
public:
    ofMessage() = default;
    explicit ofMessage(std::string message) : message(std::move(message)) {}

    std::string message;
};

class ofTouchEventArgs : public ofEventArgs {
public:
    enum Type : int { down = 0, up = 1, move = 2, doubleTap = 3, cancel = 4 };

    ofTouchEventArgs() = default;
    ofTouchEventArgs(Type type, float x, float y, int id) : type(type), x(x), y(y), id(id) {}

    Type type = down;
    float x = 0.f;
    float y = 0.f;
    int id = 0;
    int numTouches = 0;
    float width = 0.f;
    float height = 0.f;
    float angle = 0.f;
    float pressure = 0.f;
};

class ofCoreEvents {
public:
    ofCoreEvents();
    ofCoreEvents(const ofCoreEvents&) = delete;
    ofCoreEvents& operator=(const ofCoreEvents&) = delete;

    ofEvent<ofEventArgs> setup;
    ofEvent<ofEventArgs> update;
    ofEvent<ofEventArgs> draw;
    ofEvent<ofEventArgs> exit;

    ofEvent<ofResizeEventArgs> windowResized;

    ofEvent<ofKeyEventArgs> keyPressed;
    ofEvent<ofKeyEventArgs> keyReleased;

    ofEvent<ofMouseEventArgs> mouseMoved;
    ofEvent<ofMouseEventArgs> mouseDragged;
    ofEvent<ofMouseEventArgs> mousePressed;
    ofEvent<ofMouseEventArgs> mouseReleased;
    ofEvent<ofMouseEventArgs> mouseScrolled;
    ofEvent<ofMouseEventArgs> mouseEntered;
    ofEvent<ofMouseEventArgs> mouseExited;

    ofEvent<ofTouchEventArgs> touchDown;
    ofEvent<ofTouchEventArgs> touchUp;
    ofEvent<ofTouchEventArgs> touchMoved;
    ofEvent<ofTouchEventArgs> touchDoubleTap;
    ofEvent<ofTouchEventArgs> touchCancelled;

    ofEvent<ofMessage> messageEvent;
    ofEvent<ofDragInfo> dragEvent;

    // Calls visit(event) on each of the 21 events above, in their order; visit
    // takes any ofEvent (a generic lambda).
    template <typename Visit> void forEachEvent(Visit&& visit) {
        visit(setup);
        visit(update);
        visit(draw);
        visit(exit);
        visit(windowResized);
        visit(keyPressed);
        visit(keyReleased);
        visit(mouseMoved);
        visit(mouseDragged);
        visit(mousePressed);
        visit(mouseReleased);
        visit(mouseScrolled);
        visit(mouseEntered);
        visit(mouseExited);
        visit(touchDown);
        visit(touchUp);
        visit(touchMoved);
        visit(touchDoubleTap);
        visit(touchCancelled);
        visit(messageEvent);
        visit(dragEvent);
    }

    // Disables every event but windowResized (a window that closes does);
    // enable() turns them on again (the window set up again).
    void disable();
    void enable();

    // With -1: whether any key is held.
    bool getKeyPressed(int key = -1) const;
    bool getMousePressed(int button = -1) const;
    int getMouseX() const;
    int getMouseY() const;
    std::uint64_t getFrameNum() const;

    void notifySetup();
    void notifyUpdate();
    void notifyDraw();
    void notifyExit();

    void notifyWindowResized(int width, int height);

    void notifyKeyPressed(int key, int keycode = -1, int scancode = -1, int codepoint = 0);
    void notifyKeyReleased(int key, int keycode = -1, int scancode = -1, int codepoint = 0);

    // Window pixels.
    void notifyMouseMoved(int x, int y);
    void notifyMouseDragged(int x, int y, int button);
    void notifyMousePressed(int x, int y, int button);
    void notifyMouseReleased(int x, int y, int button);
    void notifyMouseScrolled(int x, int y, float scrollX, float scrollY);
    void notifyMouseEntered(int x, int y);
    void notifyMouseExited(int x, int y);

    void notifyDragEvent(ofDragInfo info);

    // Software pacing; nothing in the runtime turns it on.
    float targetRate = 0.f;
    bool frameRateSet = false;
    ofTimer timer;
    ofFpsCounter fps;

    int currentMouseX = 0;
    int currentMouseY = 0;
    int previousMouseX = 0;
    int previousMouseY = 0;
    std::set<int> pressedMouseButtons;
    std::set<int> pressedKeys;

private:
    void setEnabled(bool on);
    void notifyKey(ofKeyEventArgs::Type type, int key, int keycode, int scancode, int codepoint);
    // Moved, dragged, pressed and released: previous takes current, current the report.
    void movePointer(int x, int y);
};
