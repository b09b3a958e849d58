// A flood of real key events through XTest beside the same flood of pointer
// motion, into a GLFW window of the runtime on the current display, at about
// the rate a stress test sends (50 000 events per second). A sender process
// of its own injects each flood and then one pointer move as a marker; the
// window's loop runs meanwhile. Figures per kind: the main thread's CPU time
// in event polling per event (and the events per second that makes), and the
// time from the end of the flood until the marker is handled, i.e. the
// backlog has drained and the loop is idle. The window system drops a few
// key presses it takes for duplicates, with their releases; the costs are
// per event handled. Targets: key events cost no
// more than twice what pointer events cost; the key backlog drains in under
// a second.
//   bench_keyflood [--events N] [--rate N] [--rounds N]   (other arguments are ignored)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ofAppBaseWindow.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofBenchClock.h"
#include "ofEvents.h"
#include "ofMainLoop.h"

namespace {

constexpr int width = 320;
constexpr int height = 240;
constexpr int markerX = 77;
constexpr int markerY = 55;
constexpr double timeoutSeconds = 600;

double now() {
    return ofBenchClockSeconds(CLOCK_MONOTONIC);
}

struct Request {
    int keys; // 1 for keys, 0 for pointer motion
    long events;
    long rate;
    int originX;
    int originY;
};

// Runs in the sender process: one request at a time, answered with the
// monotonic time at which the flood (not the marker) was taken in.
int sender(int requests, int replies) {
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        return 1;
    }
    // Letters and digits in turn: the window system drops a second press of
    // one key within the same millisecond as a duplicate.
    std::vector<KeyCode> keys;
    for (const char* name :
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
          "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        keys.push_back(XKeysymToKeycode(d, XStringToKeysym(name)));
    }
    Request r{};
    while (read(requests, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
        const double start = now();
        constexpr long perBatch = 50;
        for (long i = 0; i < r.events; i += perBatch) {
            for (long j = i; j < std::min(r.events, i + perBatch); ++j) {
                if (r.keys) {
                    const KeyCode k = keys[static_cast<size_t>((j / 2) % static_cast<long>(keys.size()))];
                    XTestFakeKeyEvent(d, k, j % 2 == 0 ? True : False, CurrentTime);
                } else {
                    const int offset = 10 + static_cast<int>(j % 2) * 20;
                    XTestFakeMotionEvent(d, -1, r.originX + offset, r.originY + offset, CurrentTime);
                }
            }
            XFlush(d);
            // Paced to the requested rate.
            const double due = start + static_cast<double>(i + perBatch) / static_cast<double>(r.rate);
            while (now() < due) {
                usleep(200);
            }
        }
        XSync(d, False);
        const double end = now();
        // Off the marker first, so that the marker is a move even when the
        // pointer is still on it from the last flood.
        XTestFakeMotionEvent(d, -1, r.originX + markerX + 1, r.originY + markerY, CurrentTime);
        XTestFakeMotionEvent(d, -1, r.originX + markerX, r.originY + markerY, CurrentTime);
        XSync(d, False);
        if (write(replies, &end, sizeof end) != static_cast<ssize_t>(sizeof end)) {
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}

struct Counter {
    long events = 0;
    bool marker = false;
    void key(ofKeyEventArgs&) { ++events; }
    void moved(ofMouseEventArgs& m) {
        const int x = static_cast<int>(m.x);
        if (static_cast<int>(m.y) != markerY || (x != markerX && x != markerX + 1)) {
            ++events;
        } else if (x == markerX) {
            marker = true;
        }
    }
};

struct Flood {
    long handled = 0;
    double pollCpuPerEvent = 0;
    double drainSeconds = 0;
    bool complete = false;
};

class Bench {
public:
    Bench(int requests, int replies) : requests(requests), replies(replies) {}

    bool open() {
        ofGLWindowSettings settings;
        settings.width = width;
        settings.height = height;
        window = ofGetMainLoop()->createWindow(settings);
        ofGetMainLoop()->escapeQuitsLoop = false;
        if (!window || !window->getWindowContext()) {
            return false;
        }
        window->events().keyPressed.add(&counter, &Counter::key, 0);
        window->events().keyReleased.add(&counter, &Counter::key, 0);
        window->events().mouseMoved.add(&counter, &Counter::moved, 0);
        pumpFor(0.5);
        const ofVec3f at = window->getWindowPosition();
        originX = static_cast<int>(at.x);
        originY = static_cast<int>(at.y);
        return true;
    }

    // Runs the loop while the sender floods, until the marker is handled.
    Flood flood(bool keys, long n, long rate) {
        pumpFor(0.2);
        counter = Counter{};
        pollCpu = 0;
        const Request r{keys ? 1 : 0, n, rate, originX, originY};
        Flood f;
        if (write(requests, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
            return f;
        }
        double end = 0;
        bool ended = false;
        const double start = now();
        while (!counter.marker && now() - start < timeoutSeconds) {
            pass();
            if (!ended) {
                // Non-blocking: the end time arrives while the loop runs.
                fd_set in;
                FD_ZERO(&in);
                FD_SET(replies, &in);
                timeval zero{0, 0};
                if (select(replies + 1, &in, nullptr, nullptr, &zero) > 0) {
                    ended = read(replies, &end, sizeof end) == static_cast<ssize_t>(sizeof end);
                }
            }
        }
        if (!ended) {
            ended = read(replies, &end, sizeof end) == static_cast<ssize_t>(sizeof end);
        }
        f.complete = counter.marker && ended;
        f.handled = counter.events;
        f.drainSeconds = std::max(0.0, now() - end);
        f.pollCpuPerEvent = counter.events > 0 ? pollCpu / static_cast<double>(counter.events) : 0;
        return f;
    }

private:
    // One pass of the main loop, with the event polling timed apart.
    void pass() {
        window->update();
        window->draw();
        const double before = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        ofAppGLFWWindow::pollEvents();
        pollCpu += ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }

    void pumpFor(double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            pass();
        }
    }

    int requests;
    int replies;
    std::shared_ptr<ofAppBaseWindow> window;
    Counter counter;
    double pollCpu = 0;
    int originX = 0;
    int originY = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    long events = 50000;
    long rate = 50000;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--events") == 0) {
            events = std::max(2L, std::atol(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--rate") == 0) {
            rate = std::max(1000L, std::atol(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    // The sender is forked before any window or GL thread exists.
    int toSender[2];
    int fromSender[2];
    if (pipe(toSender) != 0 || pipe(fromSender) != 0) {
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(toSender[1]);
        close(fromSender[0]);
        _exit(sender(toSender[0], fromSender[1]));
    }
    close(toSender[0]);
    close(fromSender[1]);

    int status = 1;
    {
        Bench bench(toSender[1], fromSender[0]);
        if (!bench.open()) {
            std::fprintf(stderr, "bench_keyflood: could not open a window\n");
        } else {
            // A small flood of each first, so both start warm.
            bench.flood(true, 2000, rate);
            bench.flood(false, 2000, rate);
            std::vector<double> cost[2];
            std::vector<double> drain[2];
            std::vector<double> handled[2];
            bool ok = true;
            for (int r = 0; r < rounds && ok; ++r) {
                for (int keys : {1, 0}) {
                    const Flood f = bench.flood(keys == 1, events, rate);
                    if (!f.complete) {
                        std::fprintf(stderr, "bench_keyflood: %s flood not handled within %.0f s\n",
                                     keys ? "key" : "pointer", timeoutSeconds);
                        ok = false;
                        break;
                    }
                    cost[keys].push_back(f.pollCpuPerEvent);
                    drain[keys].push_back(f.drainSeconds);
                    handled[keys].push_back(static_cast<double>(f.handled));
                }
            }
            if (ok) {
                std::printf(
                    "input flood: %ld events of each kind at %ld events/s into a %dx%d window, median of "
                    "%d rounds\n",
                    events, rate, width, height, rounds);
                std::printf("%-16s %8s %18s %16s %20s\n", "", "handled", "poll CPU us/event",
                            "events/s (CPU)", "drain after end (s)");
                for (int keys : {1, 0}) {
                    const double c = median(cost[keys]);
                    std::printf("%-16s %8.0f %18.3f %16.0f %20.3f\n", keys ? "key events" : "pointer events",
                                median(handled[keys]), 1e6 * c, c > 0 ? 1.0 / c : 0.0, median(drain[keys]));
                }
                std::printf(
                    "ratio key/pointer cost per event: %.2f (target <= 2); key backlog drained in %.3f s "
                    "(target < 1 s)\n",
                    median(cost[1]) / median(cost[0]), median(drain[1]));
                status = 0;
            }
        }
    }
    close(toSender[1]);
    close(fromSender[0]);
    waitpid(child, nullptr, 0);
    return status;
}
