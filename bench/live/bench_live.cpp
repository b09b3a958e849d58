// A live sketch as its user meets it. First, from saving a one-line change of the disc's colour
// in the template's ofApp.cpp to the new colour in the window, split into the rebuild (its
// compile and link, as ninja times them), the swap, and the rest (noticing the save, the frame
// that shows it). Then the steady cost of a frame, live and built as usual, in instructions under
// callgrind (the software rasteriser on the drawing thread): time on a shared machine varies from
// run to run by more than the difference measured.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One further change runs first and is dropped, so the loop makes eight saves for these seven
// counted ones. An odd count gives the median a single middle value.
constexpr int reloads = 7;
// Limit for the live sketch to start, and for each change to be shown and then reported.
constexpr double startSeconds = 300;

// Seconds from a steady clock, which a change of the system time cannot move. Only the difference
// of two readings means something.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A file that cannot be opened reads as empty text, so a log may be polled before the child has
// created it.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside and renamed over, as editors save.
void save(const fs::path& path, const std::string& text) {
    // The temporary name lies in the same folder, so the rename stays within one file system and a
    // reader of the path finds either the old text or the whole new one.
    const fs::path temp = path.string() + ".saving";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(temp) << text;
    fs::rename(temp, path);
}

// Each component runs from 0 to 255, to be compared with one byte of a pixel in shows().
struct Rgb {
    int r, g, b;
};

// The template's app with the disc's colour. Under callgrind it zeroes the counters before its
// frame number `warmup` and dumps them after `frames` more, as the frame drivers of
// scripts/profile-frame do; elsewhere the requests do nothing.
constexpr int warmupFrames = 30;
// The counters are zeroed in the update of frame 30 and dumped in that of frame 90, so the dump
// spans 60 frames.
constexpr int measuredFrames = 60;

// Two calls differ only in the arguments of ofSetColor, which makes each save a one-line change.
// The frame count restarts in setup, and the word "measured" is logged after the dump, which is
// what profile() waits for.
std::string appSource(const Rgb& c) {
    std::ostringstream s;
    s << "#include \"ofApp.h\"\n#include <valgrind/callgrind.h>\n\n"
         "static int frames = 0;\n\n"
         "void ofApp::setup() {\n    ofBackground(40);\n    frames = 0;\n}\n\n"
         "void ofApp::update() {\n"
         "    ++frames;\n"
         "    if (frames == "
      << warmupFrames
      << ") {\n        CALLGRIND_ZERO_STATS;\n    }\n"
         "    if (frames == "
      << warmupFrames + measuredFrames
      << ") {\n"
         "        CALLGRIND_DUMP_STATS_AT(\"frames="
      << measuredFrames
      << "\");\n"
         "        ofLogNotice(\"probe\") << \"measured\";\n    }\n}\n\n"
         "void ofApp::draw() {\n    ofSetColor("
      << c.r << ", " << c.g << ", " << c.b
      << ");\n"
         "    ofDrawCircle(static_cast<float>(ofGetWidth()) / 2, static_cast<float>(ofGetHeight()) / 2, "
         "100);\n}\n\n"
         "void ofApp::exit() {}\n\n"
         "void ofApp::keyPressed(int) {}\nvoid ofApp::keyReleased(int) {}\nvoid ofApp::mouseMoved(int, int) "
         "{}\n"
         "void ofApp::mouseDragged(int, int, int) {}\nvoid ofApp::mousePressed(int, int, int) {}\n"
         "void ofApp::mouseReleased(int, int, int) {}\nvoid ofApp::mouseScrolled(int, int, float, float) {}\n"
         "void ofApp::mouseEntered(int, int) {}\nvoid ofApp::mouseExited(int, int) {}\n"
         "void ofApp::windowResized(int, int) {}\nvoid ofApp::dragEvent(ofDragInfo) {}\n"
         "void ofApp::gotMessage(ofMessage) {}\n";
    return s.str();
}

// A program with its output in a file.
struct Process {
    // Stays at or below 0 while there is no child to stop: after a failed fork, and again once
    // end() has reaped it.
    pid_t pid = -1;
    fs::path log;

    // The first argument is the program, looked up on PATH if it has no slash; the parent returns
    // without waiting for it to start.
    Process(const std::vector<std::string>& args, const fs::path& logPath) : log(logPath) {
        pid = fork();
        if (pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Both streams share one open file and so one write position, which keeps them from
            // overwriting each other.
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                // The strings belong to args, which stays alive in the child until exec replaces
                // it, so the pointers remain valid.
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Reached only if exec failed. _exit skips the exit handlers and the stdio buffers
            // copied from the parent, which would otherwise be written twice.
            _exit(127);
        }
    }
    // Stops the child on an early return too; after an explicit end() it finds pid at -1 and does
    // nothing.
    ~Process() { end(); }

    // Asks with SIGTERM, allows 60 seconds, then kills. Returns the raw wait status, not an exit
    // code, or 0 if there was no child.
    int end() {
        if (pid <= 0) {
            return 0;
        }
        kill(pid, SIGTERM);
        int status = 0;
        const double until = now() + 60;
        // With WNOHANG, 0 means still running; the pid (reaped) or -1 (error) ends the loop.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (now() > until) {
                kill(pid, SIGKILL);
                // SIGKILL cannot be ignored, so this blocking wait collects the child and leaves
                // no zombie.
                waitpid(pid, &status, 0);
                break;
            }
            pause(0.02);
        }
        // Once reaped, the number may be given to another process, so it must not be signalled
        // again.
        pid = -1;
        return status;
    }

    std::string output() const { return readText(log); }
};

// Rereads the whole log every 10 ms and counts the text from its start, so earlier occurrences
// count towards `times`. To wait for the third report, ask for 3, not 1.
bool waitFor(const Process& process, const std::string& text, double seconds, int times = 1) {
    const double until = now() + seconds;
    while (now() < until) {
        const std::string out = process.output();
        int found = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
            ++found;
        }
        if (found >= times) {
            return true;
        }
        pause(0.01);
    }
    return false;
}

// The window may belong to a host process that the launched program started, hence the children.
// The kernel's list holds direct children only; if it cannot be read, the result is just the pid
// itself.
std::vector<pid_t> selfAndChildren(pid_t pid) {
    std::vector<pid_t> all = {pid};
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = 0;
    while (in >> child) {
        all.push_back(child);
    }
    return all;
}

// The top-level window of one of the processes (by _NET_WM_PID), or 0.
Window windowOf(Display* dpy, const std::vector<pid_t>& pids) {
    // True asks for the atom only if it already exists; None means no client has used the property
    // yet, and the caller tries again.
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return 0;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // Only direct children of the root are examined, so the window must not sit inside a window
    // manager's frame.
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // The call also succeeds on a window without the property, with no items, so the data
            // and the count are checked as well.
            if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data && items == 1) {
                // Xlib returns 32-bit properties as an array of long, which is 8 bytes wide on
                // 64-bit Linux, so the value is read as unsigned long.
                const pid_t owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
                if (std::find(pids.begin(), pids.end(), owner) != pids.end()) {
                    found = children[i];
                }
            }
            if (data) {
                XFree(data);
            }
        }
        XFree(children);
    }
    return found;
}

// Looks at the one pixel in the middle of the window, which the disc covers, and wants an exact
// match. The background grey of 40 equals none of the colours used in main().
bool shows(Display* dpy, Window window, const Rgb& c) {
    XWindowAttributes attributes;
    // XGetImage on an unmapped window raises an X error, which by default ends the program, so
    // visibility is checked first.
    if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image =
        XGetImage(dpy, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    // Taken as 0xRRGGBB, the usual layout of a 24-bit visual: the green {0, 200, 0} reads as
    // 0x00c800.
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<int>((pixel >> 16) & 0xff) == c.r && static_cast<int>((pixel >> 8) & 0xff) == c.g &&
           static_cast<int>(pixel & 0xff) == c.b;
}

// All in seconds. The total is timed here, from save to pixel; the others come from the log.
// Compile and link are parts of build, so they are not added to it.
struct Reload {
    double total = 0;
    double build = 0;
    double compile = 0;
    double link = 0;
    double swap = 0;
};

// "rebuilt in B s (compile C s, link L s), swapped in S ms", the last one logged.
bool lastRebuild(const std::string& log, Reload& reload) {
    // The log keeps the reports of all earlier rebuilds, so the search runs from the end.
    const size_t at = log.rfind("rebuilt in ");
    if (at == std::string::npos) {
        return false;
    }
    double swapMs = 0;
    // All four numbers must be read for the result to count; after a failure some fields may
    // already be overwritten.
    if (std::sscanf(log.c_str() + at, "rebuilt in %lf s (compile %lf s, link %lf s), swapped in %lf ms",
                    &reload.build, &reload.compile, &reload.link, &swapMs) != 4) {
        return false;
    }
    // The log gives this one in milliseconds: 12.5 becomes 0.0125 s.
    reload.swap = swapMs / 1000.0;
    return true;
}

// Instructions per measured frame in the dump of the process that ran the frames.
double instructionsPerFrame(const fs::path& folder) {
    // The folder can hold several dumps. The one wanted carries the text given to
    // CALLGRIND_DUMP_STATS_AT.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string dump = readText(entry.path());
        if (dump.find("frames=") == std::string::npos) {
            continue;
        }
        const size_t at = dump.find("\ntotals: ");
        if (at != std::string::npos) {
            // Skips the 9 characters of the searched text, newline included, and reads the first
            // total. A total of 120000000 over 60 frames gives 2000000.
            return std::strtod(dump.c_str() + at + 9, nullptr) / measuredFrames;
        }
    }
    // Zero stands for no usable dump; main() treats it as failure.
    return 0;
}

// Runs the program under callgrind until the sketch has dumped its frames.
double profile(const std::vector<std::string>& program, const fs::path& folder) {
    fs::create_directories(folder);
    // The threads are counted together in one dump, and %p puts the process id in its name, so
    // processes do not overwrite each other's.
    std::vector<std::string> args = {"valgrind", "--tool=callgrind", "--separate-threads=no",
                                     "--callgrind-out-file=" + (folder / "callgrind.%p").string()};
    args.insert(args.end(), program.begin(), program.end());
    Process run(args, folder / "log.txt");
    // Far longer than a normal run would need, since callgrind slows a program many times over.
    if (!waitFor(run, "measured", 900)) {
        std::fprintf(stderr, "bench_live: no frames measured:\n%s\n", run.output().c_str());
        return 0;
    }
    // The program is stopped before its dumps are read, so nothing is still being written to the
    // folder.
    run.end();
    // The scan reads every file in the folder, so the log is taken out first.
    fs::remove(folder / "log.txt");
    return instructionsPerFrame(folder);
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; of seven
// values it returns the fourth smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_live: needs an X display (scripts/run-benches starts one)\n");
        return 1;
    }
    setenv("RUNTIME_PREFIX", RUNTIME_BUILD_DIR, 1);
    // Every rebuild compiles; none is taken from a cache.
    setenv("CCACHE_DISABLE", "1", 1);
    // The software rasteriser on the drawing thread, where callgrind counts it, as in
    // scripts/profile-frame.
    setenv("LP_NUM_THREADS", "0", 1);
    // The process id keeps simultaneous runs apart. The folder is removed only at the end of a
    // complete run.
    const fs::path work = fs::temp_directory_path() / ("bench_live-" + std::to_string(getpid()));
    const fs::path sketch = work / "sketch";
    fs::create_directories(work);
    if (std::system(
            (std::string("'") + NEW_SKETCH_PATH + "' '" + sketch.string() + "' >/dev/null").c_str()) != 0) {
        return 1;
    }
    // The first colour is the starting one; the changes cycle through the other three, so no save
    // repeats the colour on screen.
    const Rgb colours[] = {{255, 127, 0}, {0, 200, 0}, {30, 60, 220}, {200, 0, 160}};
    save(sketch / "src/ofApp.cpp", appSource(colours[0]));

    std::vector<Reload> measured;
    {
        // Lives until the end of this block, so the live sketch is stopped before the usual build
        // and the profiles run.
        Process live({LIVE_SKETCH_PATH, sketch.string()}, work / "live.log");
        // The first save must wait for this message, or it could fall before the watching begins.
        if (!waitFor(live, "watching the sketch's sources", startSeconds)) {
            std::fprintf(stderr, "bench_live: the live sketch did not start:\n%s\n", live.output().c_str());
            return 1;
        }
        Window window = 0;
        const double until = now() + 60;
        // The processes are listed anew on each try, since the one that owns the window may start
        // later.
        while (!(window = windowOf(dpy, selfAndChildren(live.pid))) && now() < until) {
            pause(0.05);
        }
        if (!window) {
            std::fprintf(stderr, "bench_live: no window\n");
            return 1;
        }
        // The first change warms the compiler's files; it is not counted.
        for (int i = 0; i <= reloads; ++i) {
            // For i = 0, 1, 2, 3 this picks entries 1, 2, 3 and 1 again.
            const Rgb& colour = colours[1 + i % 3];
            // Taken before the file is written, so the total includes the save itself.
            const double saved = now();
            save(sketch / "src/ofApp.cpp", appSource(colour));
            while (!shows(dpy, window, colour) && now() < saved + startSeconds) {
                pause(0.002);
            }
            const double shown = now();
            Reload reload;
            // Waits for report number i + 1, because those of earlier saves stay in the log. This
            // relies on one report per save and none from the start.
            if (!waitFor(live, "rebuilt in ", startSeconds, i + 1) || !lastRebuild(live.output(), reload)) {
                std::fprintf(stderr, "bench_live: no rebuild reported:\n%s\n", live.output().c_str());
                return 1;
            }
            reload.total = shown - saved;
            if (i > 0) {
                measured.push_back(reload);
            }
            // Not at once: an editor's saves come a moment apart.
            pause(0.3);
        }
    }

    // Built from the sketch as the last save left it, so both profiles run the same ofApp.cpp.
    const fs::path usualBuild = work / "usual";
    if (std::system((std::string("'") + CMAKE_PATH + "' -S '" + sketch.string() + "' -B '" +
                     usualBuild.string() + "' -G '" + CMAKE_GENERATOR_NAME + "' -DCMAKE_PREFIX_PATH='" +
                     RUNTIME_BUILD_DIR + "' >/dev/null && '" + CMAKE_PATH + "' --build '" +
                     usualBuild.string() + "' >/dev/null")
                        .c_str()) != 0) {
        std::fprintf(stderr, "bench_live: the usual build failed\n");
        return 1;
    }
    // The live host as live-sketch starts it, from what the live build wrote down.
    std::vector<std::string> host;
    {
        std::ifstream in(sketch / "build-live/runtime-live/sketch.txt");
        std::string line;
        std::string module, target, cmake, sources;
        while (std::getline(in, line)) {
            // Splits at the first '=', so a value may contain more: "module=/a/b=c" gives
            // "/a/b=c".
            const std::string key = line.substr(0, line.find('='));
            const std::string value = line.substr(line.find('=') + 1);
            // The host goes to the front as the program to run, and its options follow after the
            // loop, so the order of the lines does not matter.
            if (key == "host") host.insert(host.begin(), value);
            if (key == "module") module = value;
            if (key == "target") target = value;
            if (key == "cmake") cmake = value;
            if (key == "sources") sources = value;
        }
        host.insert(host.end(),
                    {"--module", module, "--target", target, "--build", (sketch / "build-live").string(),
                     "--cmake", cmake, "--watch", sources + "/src"});
    }
    // Each profile has its own folder, since the scan for the dump takes the first match it finds.
    const double usualInstructions = profile({(usualBuild / "sketch").string()}, work / "usual-profile");
    const double liveInstructions = profile(host, work / "live-profile");
    if (usualInstructions <= 0 || liveInstructions <= 0) {
        return 1;
    }
    XCloseDisplay(dpy);
    fs::remove_all(work);

    std::vector<double> total, build, compile, link, swap, rest;
    for (const Reload& r : measured) {
        total.push_back(r.total);
        build.push_back(r.build);
        compile.push_back(r.compile);
        link.push_back(r.link);
        swap.push_back(r.swap);
        // What remains of the total: 1.2 s with a rebuild of 0.9 s and a swap of 0.01 s leaves
        // 0.29 s.
        rest.push_back(r.total - r.build - r.swap);
    }
    std::printf("\nFrom saving a one-line change in ofApp.cpp to the new picture, median of %d (goal: at "
                "most 1.5 s)\n",
                reloads);
    // Each figure is a median of its own column, possibly from different reloads, so the parts
    // need not add up exactly to the total.
    std::printf("  total %.3f s = rebuild %.3f s (compile %.3f s, link %.3f s, cmake and ninja the rest) + "
                "swap %.4f s "
                "+ noticing the save and showing the frame %.3f s\n",
                median(total), median(build), median(compile), median(link), median(swap), median(rest));
    std::printf("  slowest total %.3f s\n", *std::max_element(total.begin(), total.end()));
    std::printf(
        "\nSteady frame cost of the template sketch, instructions per frame under callgrind over %d frames "
        "(goal: live at most 1.02x)\n",
        measuredFrames);
    // A ratio of 1.02 means that a live frame costs 2% more instructions.
    std::printf("  usual %.0f, live %.0f, ratio %.4f\n", usualInstructions, liveInstructions,
                liveInstructions / usualInstructions);
    return 0;
}
