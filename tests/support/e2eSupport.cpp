/*
 * Runs a program under a virtual X server, watches it and drives it from outside. VirtualDisplay
 * forks the server and sets DISPLAY, so it has to come before an X, which opens the display named
 * there, and before a Child, which inherits the environment. The child's pid leads X to its
 * windows through the _NET_WM_PID property, and the ids found go into screenshots, pointer moves
 * and window requests. Injected input is followed by XSync, so the server has processed it on
 * return, but the program may still need time to react; tests therefore poll with waitUntil.
 */
#include "e2eSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The steady clock keeps deadlines right when the system time is changed.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int countLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // A line counts once, however often the needle occurs in it.
        if (line.find(needle) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    // The value is copied because the setenv below may invalidate the pointer; the flag tells an
    // unset DISPLAY from an empty one.
    if (const char* before = std::getenv("DISPLAY")) {
        previousDisplay = before;
        hadDisplay = true;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    const pid_t parent = getpid();
    server = fork();
    if (server == 0) {
        close(fds[0]);
        // A test killed by its runner takes its server along, instead of leaving it on a number.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died between fork and prctl, and then the death signal would never
        // come; a changed parent pid reveals that.
        if (getppid() != parent) {
            _exit(1);
        }
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        // -displayfd picks a free display number without races between suites.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end open, the read below would never see end of file if
    // the server died without writing.
    close(fds[1]);
    if (server < 0) {
        close(fds[0]);
        return;
    }
    std::string digits;
    char c;
    // Blocks until the server reports its number: "7" and a newline give number 7 and DISPLAY
    // ":7".
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        digits += c;
    }
    close(fds[0]);
    // End of file without a digit means the server did not start. It is reaped here, and `number`
    // stays -1, so ok() is false.
    if (digits.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = -1;
        return;
    }
    number = std::atoi(digits.c_str());
    displayName = ":" + digits;
    setenv("DISPLAY", displayName.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    // Once the server is gone its number is free for any other server: DISPLAY must not
    // name it any more.
    if (number >= 0) {
        if (hadDisplay) {
            setenv("DISPLAY", previousDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

namespace {

// A new empty file named after `what`; the child's stream goes there and the
// destructor removes it, so nothing is left behind.
std::string tempPath(const char* what) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/e2e-XXXXXX." + what;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps fills in the X's in place, hence the writable copy. It needs the suffix length: for
    // "out" that is 3 plus 1 for the dot.
    const int fd = mkstemps(name.data(), static_cast<int>(std::strlen(what)) + 1);
    if (fd >= 0) {
        close(fd);
    }
    return std::string(name.data());
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

Child::Child(const std::string& path, const std::vector<std::string>& args)
    : outPath(tempPath("out")), errPath(tempPath("err")) {
    process = fork();
    if (process == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // SIGQUIT and SIGABRT end with a core dump by default; keep none.
        struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(path.c_str(), argv.data());
        // Reached only if exec fails; status() then gives 127. _exit skips the exit handlers and
        // buffered output copied from the parent.
        _exit(127);
    }
}

Child::~Child() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (process > 0 && !reaped) {
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
}

bool Child::running() {
    if (process <= 0 || reaped) {
        return false;
    }
    // Returns 0 at once while the child runs. This call also collects the status, so exited(),
    // status() and killedBy() know of the end only after running() or wait() has seen it.
    const pid_t r = waitpid(process, &waitStatus, WNOHANG);
    if (r == process) {
        reaped = true;
        return false;
    }
    return true;
}

void Child::signal(int sig) {
    if (process > 0 && !reaped) {
        kill(process, sig);
    }
}

bool Child::wait(double seconds) {
    return waitUntil([this] { return !running(); }, seconds);
}

bool Child::exited() const {
    return reaped && WIFEXITED(waitStatus);
}

int Child::status() const {
    // -1 until the child has ended: an unreaped child's zeroed status would read as 0.
    return reaped && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

int Child::killedBy() const {
    return reaped && WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

std::string Child::out() const {
    // The file is read afresh on each call, so output can be checked while the child still runs.
    return readFile(outPath);
}

std::string Child::err() const {
    return readFile(errPath);
}

namespace {

// Windows come and go under the tests' feet; a vanished one is not fatal.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

X::X() {
    // Xlib's default handler ends the process on a protocol error. The handler is process-wide and
    // so covers other connections too.
    XSetErrorHandler(ignoreXErrors);
    dpy = XOpenDisplay(nullptr);
}

X::~X() {
    if (dpy) {
        XCloseDisplay(dpy);
    }
}

namespace {

bool windowPid(Display* dpy, Window w, pid_t& pid) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return false;
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        return false;
    }
    // A window without the property gives a count of 0.
    const bool found = count == 1 && format == 32;
    if (found) {
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
    return found;
}

} // namespace

XWindowId X::findWindow(pid_t pid, bool mustBeViewable) {
    if (!dpy) {
        return 0;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        return 0;
    }
    XWindowId found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        pid_t owner = 0;
        if (windowPid(dpy, children[i], owner) && owner == pid &&
            (!mustBeViewable || isViewable(children[i]))) {
            found = children[i];
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

XWindowId X::waitForWindow(pid_t pid, double seconds, bool mustBeViewable) {
    XWindowId w = 0;
    // The predicate stores each result in `w`, so the id found, or 0 after a timeout, is there to
    // return.
    waitUntil([&] { return (w = findWindow(pid, mustBeViewable)) != 0; }, seconds);
    return w;
}

bool X::isViewable(XWindowId w) {
    XWindowAttributes a;
    // A window that is mapped inside an unmapped ancestor does not count as viewable.
    return dpy && w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

bool X::geometry(XWindowId w, int& x, int& y, int& width, int& height) {
    XWindowAttributes a;
    if (!dpy || !XGetWindowAttributes(dpy, w, &a)) {
        return false;
    }
    Window child;
    // The attributes give a position relative to the parent window; translating the corner (0, 0)
    // gives the root coordinates that grab() and movePointer() need.
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return true;
}

Image X::grab(XWindowId w) {
    Image img;
    int x, y, width, height;
    if (!geometry(w, x, y, width, height)) {
        return img;
    }
    // From the root: what is on screen, as a screenshot would show it.
    XImage* xi = XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses an area that is not wholly on the screen. The caller then gets an empty
    // image of width 0.
    if (!xi) {
        return img;
    }
    img.width = width;
    img.height = height;
    img.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(xi, col, row);
            uint8_t* o = &img.rgb[(static_cast<size_t>(row) * width + col) * 3];
            // The shifts expect eight bits per channel with red on top: 0x1e2878 becomes 30, 40,
            // 120.
            o[0] = static_cast<uint8_t>((p & xi->red_mask) >> 16);
            o[1] = static_cast<uint8_t>((p & xi->green_mask) >> 8);
            o[2] = static_cast<uint8_t>(p & xi->blue_mask);
        }
    }
    XDestroyImage(xi);
    return img;
}

void X::movePointer(XWindowId w, int px, int py) {
    int x, y, width, height;
    if (!geometry(w, x, y, width, height)) {
        return;
    }
    // XTest takes root coordinates: for a window at (100, 50), the point (80, 220) becomes (180,
    // 270).
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x + px, y + py, CurrentTime);
    XSync(dpy, False);
}

int X::keycode(const char* keysymName) {
    const KeySym ks = XStringToKeysym(keysymName);
    // 0 stands for an unknown name as well as for a symbol no key produces; key() then sends
    // nothing.
    return ks == NoSymbol ? 0 : XKeysymToKeycode(dpy, ks);
}

void X::key(const char* keysymName, bool press) {
    const int code = keycode(keysymName);
    if (code) {
        XTestFakeKeyEvent(dpy, static_cast<unsigned>(code), press ? True : False, CurrentTime);
        XSync(dpy, False);
    }
}

void X::tap(const char* keysymName) {
    key(keysymName, true);
    key(keysymName, false);
}

void X::button(int number, bool press) {
    XTestFakeButtonEvent(dpy, static_cast<unsigned>(number), press ? True : False, CurrentTime);
    XSync(dpy, False);
}

void X::sendDeleteWindow(XWindowId w) {
    XEvent e;
    // Clears the fields that are not set below, so no stack contents are sent.
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. That client
    // decides whether to close, so the window may still exist on return.
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XSync(dpy, False);
}

void X::resize(XWindowId w, int width, int height) {
    XResizeWindow(dpy, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy, False);
}

void X::unmap(XWindowId w) {
    XUnmapWindow(dpy, w);
    XSync(dpy, False);
}

void X::map(XWindowId w) {
    XMapWindow(dpy, w);
    XSync(dpy, False);
}

void X::iconify(XWindowId w) {
    XIconifyWindow(dpy, w, DefaultScreen(dpy));
    XSync(dpy, False);
}

XWindowId X::createWindow(int x, int y, int width, int height) {
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0);
    // Selected before mapping; otherwise MapNotify could be missed and the loop below would wait
    // forever.
    XSelectInput(dpy, w, StructureNotifyMask);
    XMapWindow(dpy, w);
    XEvent e;
    do {
        // Other events taken from the queue while waiting are dropped.
        XNextEvent(dpy, &e);
    } while (e.type != MapNotify || e.xmap.window != w);
    return w;
}

void X::destroyWindow(XWindowId w) {
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
}

void X::setFocus(XWindowId w) {
    // The server refuses the focus to a window that is not viewable; the error is ignored and the
    // focus stays where it was.
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
}

bool X::windowManagerRunning() {
    // By convention a window manager owns the selection WM_S plus the screen number, here screen
    // 0.
    const Atom wmSelection = XInternAtom(dpy, "WM_S0", False);
    return XGetSelectionOwner(dpy, wmSelection) != 0;
}

void X::sync() {
    // False keeps events that are already queued.
    XSync(dpy, False);
}

} // namespace e2e
