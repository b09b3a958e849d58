// The windows example: two windows of one process, each drawn by its own app, each with its own
// pointer; Escape in one ends both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exampleFixture.h"
#include "ofApp.h"

// Last: Xlib's macros (None, Status, ...) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Shown {
    XWindowId id;
    std::string title;
    int x, y, width, height;
};

// The viewable top-level windows of `pid`, from left to right.
std::vector<Shown> windowsOf(e2e::X& x, pid_t pid) {
    std::vector<Shown> found;
    Display* dpy = x.display();
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return found;
    // With True the atom is only looked up, not created: None means no client has ever named it,
    // so no window can carry the property and the loop skips each child.
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    for (unsigned int i = 0; i < count; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (pidAtom == None || XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                                  &format, &items, &after, &data) != Success)
            continue;
        // Xlib delivers 32-bit property items as C longs, so the value is read through unsigned
        // long even where that is 64 bits wide.
        const bool ours =
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        if (!ours || !x.isViewable(children[i])) continue;
        Shown s{children[i], "", 0, 0, 0, 0};
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name) {
            s.title = name;
            XFree(name);
        }
        x.geometry(children[i], s.x, s.y, s.width, s.height);
        found.push_back(s);
    }
    if (children) XFree(children);
    // The order lets the test treat index 0 as the left window and index 1 as the right one.
    std::sort(found.begin(), found.end(), [](const Shown& a, const Shown& b) { return a.x < b.x; });
    return found;
}

struct Look {
    const char* title;
    ofColor background;
    ofColor accent;
};

// The two looks share no colour, so a single pixel tells which app drew a window.
const Look left = {"left", ofColor(120, 30, 30), ofColor(255, 200, 60)};
const Look right = {"right", ofColor(30, 40, 120), ofColor(90, 230, 160)};
const ofColor white(255, 255, 255);

class WindowsExampleTest : public example::ExampleTest {};

TEST_P(WindowsExampleTest, EachWindowDrawsItsOwnAppAndSeesThePointerOnlyWhenOverIt) {
    // The fixture's own member holds the process, so endWithEscape() can wait for it, and its
    // destructor kills it if an assertion ends the test early.
    child = std::make_unique<e2e::Child>(EXAMPLE_PATH);
    std::vector<Shown> shown;
    e2e::waitUntil(
        [&] {
            shown = windowsOf(x, child->pid());
            // Two viewable windows are not enough, since a title may arrive after its window is
            // mapped. The wait's result is dropped because `shown` keeps the last lookup for the
            // assertions below.
            return shown.size() == 2 && shown[0].title == "left" && shown[1].title == "right";
        },
        example::startSeconds);
    // Fatal, because the code below indexes both entries.
    ASSERT_EQ(shown.size(), 2u) << child->err();
    EXPECT_EQ(shown[0].title, "left");
    EXPECT_EQ(shown[1].title, "right");

    // Each window is sized by its own settings and drawn by its own app.
    const Look looks[2] = {left, right};
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(looks[w].title);
        EXPECT_EQ(shown[w].width, 400);
        EXPECT_EQ(shown[w].height, 300);
        // A window can be viewable before its first frame is drawn, so screenshots repeat until
        // the centre of the 400 x 300 window, (200, 150), has the accent colour.
        const e2e::Image img =
            grabWhen([&](const e2e::Image& i) { return example::sameColor(i, 200, 150, looks[w].accent); },
                     shown[w].id);
        ASSERT_EQ(img.width, 400);
        EXPECT_TRUE(example::colorAt(img, 200, 150, looks[w].accent));
        // Accent 3 pixels inside the radius and background 3 pixels outside it pin down the disc's
        // edge.
        EXPECT_TRUE(example::colorAt(img, 200 + int(ofApp::discRadius) - 3, 150, looks[w].accent));
        EXPECT_TRUE(example::colorAt(img, 200 + int(ofApp::discRadius) + 3, 150, looks[w].background));
        EXPECT_TRUE(example::colorAt(img, 5, 5, looks[w].background));
    }

    // The pointer over the right window: a square there, none on the left.
    x.movePointer(shown[1].id, 80, 220);
    const e2e::Image rightImg =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 80, 220, white); }, shown[1].id);
    EXPECT_TRUE(example::colorAt(rightImg, 80, 220, white));
    const e2e::Image leftImg = x.grab(shown[0].id);
    EXPECT_TRUE(example::colorAt(leftImg, 80, 220, left.background));

    // Over the left one: the square moves across.
    x.movePointer(shown[0].id, 300, 60);
    const e2e::Image leftAfter =
        grabWhen([](const e2e::Image& i) { return example::sameColor(i, 300, 60, white); }, shown[0].id);
    EXPECT_TRUE(example::colorAt(leftAfter, 300, 60, white));
    // The right window has to draw another frame to lose its square, so this waits for the
    // background to return.
    const e2e::Image rightAfter = grabWhen(
        [](const e2e::Image& i) { return example::sameColor(i, 80, 220, right.background); }, shown[1].id);
    EXPECT_TRUE(example::colorAt(rightAfter, 80, 220, right.background));

    // start() would have set this member; endWithEscape() puts the pointer into that window before
    // it taps the key.
    window = shown[0].id;
    endWithEscape();
    // Child keeps the pid after the process is reaped, so the lookup still works.
    EXPECT_TRUE(windowsOf(x, child->pid()).empty());
}

} // namespace

OF_EXAMPLE_BACK_ENDS(WindowsExampleTest);
