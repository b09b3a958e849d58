#pragma once

// Helpers for tests that drive real windows: a virtual X server of the test's
// own (injected input must not share a pointer with suites running beside
// it), a child process with captured output, and XTest input, window lookup,
// screenshots and window-manager requests over Xlib.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XWindowId;

namespace e2e {

// Starts Xvfb on a free display number and points DISPLAY at it for this
// process and its children; stops it on destruction and gives DISPLAY back
// its earlier value. The server never resets, and ends with the process.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return number >= 0; }
    const std::string& name() const { return displayName; }

private:
    pid_t server = -1;
    int number = -1;
    std::string displayName;
    std::string previousDisplay;
    bool hadDisplay = false;
};

// A child process whose standard output and error go to files. A path
// without a slash is looked up in PATH.
class Child {
public:
    Child(const std::string& path, const std::vector<std::string>& args = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return process; }
    bool running();
    void signal(int sig);
    // Waits up to `seconds`; true when the child ended. Then exited()/status()
    // or killedBy() say how.
    bool wait(double seconds);
    bool exited() const;
    int status() const;
    int killedBy() const;
    std::string out() const;
    std::string err() const;

private:
    pid_t process = -1;
    int waitStatus = 0;
    bool reaped = false;
    std::string outPath;
    std::string errPath;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    int brightness(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2]; }
};

// An Xlib connection of the test's own, for looking and poking at windows.
class X {
public:
    X();
    ~X();
    X(const X&) = delete;
    X& operator=(const X&) = delete;

    Display* display() const { return dpy; }
    bool ok() const { return dpy != nullptr; }

    // A mapped top-level window of process `pid` (by _NET_WM_PID), or 0.
    XWindowId findWindow(pid_t pid, bool mustBeViewable);
    // Polls findWindow until found or `seconds` passed.
    XWindowId waitForWindow(pid_t pid, double seconds, bool mustBeViewable = true);
    bool isViewable(XWindowId w);
    bool geometry(XWindowId w, int& x, int& y, int& width, int& height);
    Image grab(XWindowId w);

    // XTest input.
    void movePointer(XWindowId w, int x, int y);
    void key(const char* keysymName, bool press);
    void tap(const char* keysymName);
    void button(int number, bool press);
    int keycode(const char* keysymName);

    // What a window manager does.
    void sendDeleteWindow(XWindowId w);
    void resize(XWindowId w, int width, int height);
    void unmap(XWindowId w);
    void map(XWindowId w);
    // Asks the window manager to iconify the window.
    void iconify(XWindowId w);
    // A mapped window of this connection's own, to take the focus away; 0 on failure.
    XWindowId createWindow(int x, int y, int width, int height);
    void destroyWindow(XWindowId w);
    void setFocus(XWindowId w);
    // Whether a window manager owns the screen.
    bool windowManagerRunning();
    void sync();

private:
    Display* dpy = nullptr;
};

// Sleeps in small steps until pred() or timeout; returns pred()'s last value.
template <typename Pred> bool waitUntil(Pred pred, double seconds);

void sleepSeconds(double seconds);
double nowSeconds();

template <typename Pred> bool waitUntil(Pred pred, double seconds) {
    const double end = nowSeconds() + seconds;
    while (nowSeconds() < end) {
        if (pred()) {
            return true;
        }
        sleepSeconds(0.02);
    }
    return pred();
}

// Lines of `text` that contain `needle`.
int countLines(const std::string& text, const std::string& needle);

} // namespace e2e
