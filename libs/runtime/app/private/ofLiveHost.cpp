/*
 * Runs a sketch, built as a shared library, in a forked process and swaps rebuilt code into it
 * while its window stays open. The supervisor, runLiveHost, waits for that process and after a
 * crash may fork another on the last build noted as good; the two leave each other notes in small
 * files. In the session, each pass of the loop runs a frame and then betweenFrames, which collects
 * source changes, starts a build, polls it and swaps on success. A swap saves the old
 * application's state, takes the new application from the new library's main(), restores the state
 * and closes the old library last.
 */
#include "ofLiveHost.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofFileWatcher.h"
#include "ofGraphics.h"
#include "ofLive.h"
#include "ofLog.h"
#include "ofMainLoop.h"
#include "ofSignalHandler.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const moduleName = "live";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// module, target and build are required. cmake may be a bare name, since the build is spawned with
// a search of PATH.
struct Options {
    std::string module;
    std::string target;
    std::string build;
    std::string cmake = "cmake";
    std::vector<std::string> watchFolders;
    std::vector<std::string> watchFiles;
};

// Arguments are read strictly in pairs, so a name at the end of the line fails before it is looked
// up, and a value that itself starts with "--" is still taken as a value. A repeated --module,
// --target, --build or --cmake replaces the earlier one; --watch and --watch-file add to their
// lists.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "live host: %s needs a value\n", name.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--module") {
            options.module = value;
        } else if (name == "--target") {
            options.target = value;
        } else if (name == "--build") {
            options.build = value;
        } else if (name == "--cmake") {
            options.cmake = value;
        } else if (name == "--watch") {
            options.watchFolders.push_back(value);
        } else if (name == "--watch-file") {
            options.watchFiles.push_back(value);
        } else {
            std::fprintf(stderr, "live host: unknown option %s\n", name.c_str());
            return false;
        }
    }
    if (options.module.empty() || options.target.empty() || options.build.empty()) {
        std::fprintf(stderr, "usage: live host --module FILE --target NAME --build DIR [--cmake PATH] "
                             "[--watch DIR]... [--watch-file FILE]...\n");
        return false;
    }
    return true;
}

// What the processes of one session leave each other, in the build folder.
struct SessionFiles {
    fs::path folder;
    // Holds the path of the library copy that has drawn enough frames to fall back to.
    fs::path good() const { return folder / "good"; }
    // Holds the path of the library copy in use, rewritten after each swap.
    fs::path running() const { return folder / "running"; }
    // Holds "x y width height" of the window, for a process started after a crash.
    fs::path window() const { return folder / "window"; }
};

// A missing or empty file gives an empty string, which the callers take to mean that there is no
// such note.
std::string readFirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Written beside and renamed over, so that the supervisor never reads half a file.
void writeWhole(const fs::path& path, const std::string& text) {
    const fs::path temp = path.string() + ".new";
    {
        // The inner block closes the stream, and so flushes it, before the rename puts the file
        // under its real name.
        std::ofstream out(temp, std::ios::trunc);
        out << text << "\n";
    }
    std::error_code error;
    fs::rename(temp, path, error);
}

// The first line of a build's output that names an error, shortened to what a person reads first.
std::string firstError(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("error:") != std::string::npos ||
            line.find("undefined reference") != std::string::npos) {
            // The search for the slash runs backwards from the first colon, so only the folders of
            // the leading file name are cut and slashes in the message stay: "/src/app.cpp:12:5:
            // error: a/b" becomes "app.cpp:12:5: error: a/b".
            const size_t slash = line.find_last_of('/', line.find(':'));
            return slash == std::string::npos ? line : line.substr(slash + 1);
        }
    }
    return output.empty() ? std::string("the build failed") : "the build failed: " + output.substr(0, 200);
}

// What the build spent compiling and linking, from the times ninja records for each output.
struct BuildSplit {
    // -1 means the log had no such output for this build, which is different from a step that took
    // 0 seconds.
    double compile = -1;
    double link = -1;
};

// Reads only what was appended after fromByte, so entries of earlier builds don't count. Compile
// time is the span from the first object's start to the last one's end, not a sum, because objects
// build in parallel: 10 to 900 ms and 20 to 1500 ms give 1.49 s. The link time is the module's own
// entry, so 1500 to 1800 ms gives 0.3 s.
BuildSplit splitFromNinjaLog(const fs::path& log, std::uintmax_t fromByte, const std::string& moduleFile) {
    BuildSplit split;
    std::ifstream in(log);
    if (!in) {
        return split;
    }
    in.seekg(static_cast<std::streamoff>(fromByte));
    std::string line;
    long compileStart = -1;
    long compileEnd = -1;
    const std::string moduleName = fs::path(moduleFile).filename().string();
    while (std::getline(in, line)) {
        long start = 0;
        long end = 0;
        char output[4096] = {};
        if (line.empty() || line[0] == '#' ||
            std::sscanf(line.c_str(), "%ld\t%ld\t%*s\t%4095[^\t]", &start, &end, output) != 3) {
            continue;
        }
        const std::string name = output;
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".o") == 0) {
            compileStart = compileStart < 0 ? start : std::min(compileStart, start);
            compileEnd = std::max(compileEnd, end);
        } else if (fs::path(name).filename() == moduleName) {
            split.link = static_cast<double>(end - start) / 1000.0;
        }
    }
    if (compileStart >= 0) {
        split.compile = static_cast<double>(compileEnd - compileStart) / 1000.0;
    }
    return split;
}

// A build running beside the frames: cmake --build for the module's target, its output read
// without blocking.
class Build {
public:
    ~Build() {
        // A build still running when the session ends is stopped here, and waitpid then reaps it
        // so that no zombie is left.
        if (pid > 0) {
            // The build's own group: its compilers end with it.
            kill(-pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    bool start(const Options& options) {
        int pipeFds[2];
        // With O_CLOEXEC the pipe's own descriptors vanish in the child at exec; the two copies
        // made by the dup2 actions below don't carry the flag and stay open as its output.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            ofLogError(moduleName) << "rebuild: couldn't make a pipe: " << std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        // Errors and normal output share one pipe, so firstError and the log get a single text
        // with both.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        std::vector<std::string> args = {options.cmake, "--build", options.build, "--target", options.target};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change or go away before the
        // spawn below.
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ninjaLogStart = 0;
        std::error_code error;
        const fs::path log = fs::path(options.build) / ".ninja_log";
        if (fs::exists(log, error)) {
            // Measured before the spawn, since the build may append to the log as soon as it runs.
            ninjaLogStart = fs::file_size(log, error);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group whose id is its pid, which is what
        // lets the destructor signal -pid. It also keeps a Ctrl-C in the terminal from reaching
        // the build directly.
        posix_spawnattr_setpgroup(&attributes, 0);
        startedAt = Clock::now();
        const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // The parent only reads. Left open, this end would cost one more descriptor with every
        // build.
        close(pipeFds[1]);
        if (failed != 0) {
            close(pipeFds[0]);
            // running() goes by pid, so it must not look like a process here. posix_spawnp returns
            // its error number, hence strerror(failed) and not errno.
            pid = -1;
            ofLogError(moduleName) << "rebuild: couldn't start \"" << options.cmake
                                   << "\": " << std::strerror(failed);
            return false;
        }
        fd = pipeFds[0];
        // Without O_NONBLOCK, drain() would wait for the build's next output and hold up the
        // frame.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        output.clear();
        return true;
    }

    bool running() const { return pid > 0; }

    // True once the build has ended; `succeeded` then says how.
    bool poll(bool& succeeded) {
        // Emptying the pipe on every poll also keeps the build going: once a pipe is full, the
        // process writing to it blocks. Call poll only while running() is true, because with pid
        // at -1 waitpid would ask for any child and its failure answer, also -1, would look like
        // the end of the build.
        drain();
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done != pid) {
            return false;
        }
        pid = -1;
        // Picks up what the build wrote between the first drain and its exit; the last error lines
        // often come then.
        drain();
        close(fd);
        fd = -1;
        // A build ended by a signal has no exit status and counts as failed.
        succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        seconds = secondsSince(startedAt);
        return true;
    }

    std::string output;
    double seconds = 0;
    std::uintmax_t ninjaLogStart = 0;

private:
    void drain() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            // 0 is the end of the output and -1 is mostly "nothing there yet"; both end this
            // round.
            if (got <= 0) {
                return;
            }
            output.append(buffer, static_cast<size_t>(got));
        }
    }

    // Above 0 only while a build is running and not yet reaped.
    pid_t pid = -1;
    int fd = -1;
    Clock::time_point startedAt;
};

using MainFunction = int (*)();

struct Module {
    void* handle = nullptr;
    // The copy that was loaded, not the file the build writes; the good and running notes hold
    // paths of this kind.
    std::string path;
    MainFunction main = nullptr;
};

// Frames a new build draws before it counts as good: the build a crash falls back to.
constexpr std::uint64_t framesToBeGood = 30;
// Saving a file often comes as a burst of events; the build starts once they have settled.
constexpr double settleSeconds = 0.02;

class LiveSession {
public:
    // Only references are kept, so both objects must outlive the session; runLiveHost holds them
    // outside its loop.
    LiveSession(const Options& options, const SessionFiles& files) : options(options), files(files) {}

    int run(const std::string& modulePath, bool restarted) {
        of::priv::LiveState& state = of::priv::liveState();
        state.live = true;
        of::priv::setReloadLoadedFiles(true);

        Module first;
        if (!load(modulePath, first)) {
            return 1;
        }
        current = first;
        // While capturing is set, the application that main() hands over is left in state.captured
        // instead of being run from there; it is picked up as soon as main() returns.
        state.capturing = true;
        const int mainStatus = current.main();
        state.capturing = false;
        app = std::move(state.captured);
        loop = ofGetMainLoop();
        window = loop->getCurrentWindow();
        if (!window) {
            ofLogError(moduleName) << "the sketch's main() opened no window (status " << mainStatus << ")";
            unload(current);
            return mainStatus != 0 ? mainStatus : 1;
        }
        if (!app) {
            ofLogError(moduleName)
                << "the sketch's main() handed no application to ofRunApp(), nothing to run";
            unload(current);
            return 1;
        }
        // Done before the application is handed to the loop, so it starts with the window already
        // at its old place and size.
        if (restarted) {
            restoreWindow();
        }
        loop->run(window, app);
        ofAddListener(window->events().draw, this, &LiveSession::drawOverlay, OF_EVENT_PRIORITY_AFTER_APP);
        watchSources();
        writeWhole(files.running(), current.path);
        ofLogNotice(moduleName) << (restarted ? "running the last good build again; " : "")
                                << "watching the sketch's sources";

        while (loop->isRunning()) {
            loop->loopOnce();
            betweenFrames();
        }
        // Ends the run as ofRunApp's loop does; its status is a signal's number after one.
        loop->loop();
        // The listener points at this session, so it has to go while both the session and the
        // window still exist.
        window->events().draw.remove(this, &LiveSession::drawOverlay, OF_EVENT_PRIORITY_AFTER_APP);
        window.reset();
        // As ofRunApp ends it: the application before the shutdown hooks, the code after both.
        app.reset();
        // The hooks can hold code of the sketch's library, so they are emptied before unload
        // closes it.
        clearHooks();
        ofExitCallback();
        unload(current);
        // As a sketch's main() answers: 0 after every normal end, a signal's included.
        return ofGetMainExitCode();
    }

private:
    bool load(const std::string& built, Module& module) {
        // dlopen hands back the library it has open under a name already: every build gets its own.
        static unsigned int loaded = 0;
        // The pid is part of the name because the counter starts again in each process: for module
        // libsketch.so, process 4242 loads libsketch-4242-1.so first, and a restarted process
        // can't overwrite the good build it is about to copy.
        const fs::path copy =
            files.folder / (fs::path(options.module).stem().string() + "-" + std::to_string(getpid()) + "-" +
                            std::to_string(++loaded) + ".so");
        std::error_code error;
        fs::copy_file(built, copy, fs::copy_options::overwrite_existing, error);
        if (error) {
            ofLogError(moduleName) << "couldn't copy the build \"" << built << "\": " << error.message();
            return false;
        }
        // RTLD_NOW reports an unresolved symbol here, where the old code can still run on, and not
        // at the first call in the middle of a frame. RTLD_LOCAL keeps the symbols of two loaded
        // builds from resolving against each other.
        void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            ofLogError(moduleName) << "couldn't load the build \"" << built
                                   << "\": " << (why ? why : "unknown");
            fs::remove(copy, error);
            return false;
        }
        auto main = reinterpret_cast<MainFunction>(dlsym(handle, "main"));
        if (!main) {
            ofLogError(moduleName) << "the build \"" << built << "\" has no main()";
            dlclose(handle);
            fs::remove(copy, error);
            return false;
        }
        module = Module{handle, copy.string(), main};
        return true;
    }

    // Nothing made by the library may be in use any more when this is called. The module is
    // emptied afterwards, so its handle can't be closed twice.
    void unload(Module& module) {
        if (module.handle) {
            dlclose(module.handle);
        }
        // The good build stays on disk for a restart.
        std::error_code error;
        if (module.path != readFirstLine(files.good())) {
            fs::remove(module.path, error);
        }
        module = Module{};
    }

    void clearHooks() {
        of::priv::LiveState& state = of::priv::liveState();
        state.save = nullptr;
        state.restore = nullptr;
        state.saveParameters = nullptr;
        state.restoreParameters = nullptr;
    }

    void watchSources() {
        for (const std::string& folder : options.watchFolders) {
            sources.watch(folder, true);
        }
        for (const std::string& file : options.watchFiles) {
            // A single file is watched through its folder, once for all the named files in it, and
            // isSource then picks out the named ones. Their paths are stored absolute and
            // normalized because isSource compares them as text.
            const std::string folder = fs::absolute(file).parent_path().lexically_normal().string();
            if (!sources.isWatching(folder)) {
                sources.watch(folder, false);
            }
            sourceFiles.push_back(fs::absolute(file).lexically_normal().string());
        }
    }

    // Changes that are the sketch's sources: any file under a watched source folder, and the
    // single files named (a build folder inside the sketch's folder changes all the time).
    bool isSource(const std::string& path) const {
        // Named files are checked first, so the filter on editor files below doesn't apply to
        // them.
        if (std::find(sourceFiles.begin(), sourceFiles.end(), path) != sourceFiles.end()) {
            return true;
        }
        const std::string name = fs::path(path).filename().string();
        // Editors' backups, swap files and vim's test of a writable folder.
        const auto endsWith = [&](const char* tail) {
            const size_t n = std::strlen(tail);
            return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
        };
        if (name.empty() || name[0] == '.' || name[0] == '#' || name == "4913" || endsWith("~") ||
            endsWith(".swp") || endsWith(".swx")) {
            return false;
        }
        for (const std::string& folder : options.watchFolders) {
            // The slash at the end keeps a sibling out: "/a/src/" matches "/a/src/x.h" but not
            // "/a/src2/x.h".
            const std::string root = fs::absolute(folder).lexically_normal().string() + "/";
            if (path.compare(0, root.size(), root) == 0) {
                return true;
            }
        }
        return false;
    }

    void betweenFrames() {
        for (const std::string& path : sources.takeChanges()) {
            if (isSource(path)) {
                ofLogVerbose(moduleName) << "changed: " << path;
                changePending = true;
                changedAt = Clock::now();
            }
        }
        // changedAt moves with every change, so the wait counts from the last one: events at 0 and
        // 15 ms start the build in the first pass from 35 ms on. A change during a build stays
        // pending and starts another build once that one has ended.
        if (changePending && !build.running() && secondsSince(changedAt) >= settleSeconds) {
            changePending = false;
            build.start(options);
        }
        if (build.running()) {
            bool succeeded = false;
            if (build.poll(succeeded)) {
                finishBuild(succeeded);
            }
        }
        // Counts passes of the loop and goes back to 0 at a swap, so each new build has to earn
        // its place again. Until it does, the note still names the earlier build.
        ++framesSinceSwap;
        if (!good && framesSinceSwap >= framesToBeGood) {
            good = true;
            // The build it replaces as the one to fall back to is no longer needed.
            const std::string previous = readFirstLine(files.good());
            // The new note is in place before the previous file is removed; the other way round, a
            // crash in between would leave the note naming a file that is gone.
            writeWhole(files.good(), current.path);
            std::error_code error;
            if (!previous.empty() && previous != current.path) {
                fs::remove(previous, error);
            }
        }
        // The window's place is looked at every 60 passes only, so a crash may lose the latest
        // move or resize.
        if (framesSinceSwap % 60 == 0) {
            saveWindow();
        }
    }

    // Called once for each build that ended. A failure or an unusable module leaves the current
    // application running untouched; the message over the frame goes away only after a swap or
    // when there was nothing to build.
    void finishBuild(bool succeeded) {
        if (!succeeded) {
            overlay = firstError(build.output);
            ofLogError(moduleName) << "the build failed, the running code stays:\n" << build.output;
            return;
        }
        const BuildSplit split =
            splitFromNinjaLog(fs::path(options.build) / ".ninja_log", build.ninjaLogStart, options.module);
        // Nothing was built (a file saved unchanged): nothing to swap.
        if (build.output.find("no work to do") != std::string::npos) {
            overlay.clear();
            return;
        }
        const Clock::time_point swapStart = Clock::now();
        if (!swap()) {
            return;
        }
        overlay.clear();
        const double swapSeconds = secondsSince(swapStart);
        std::ostringstream line;
        // Three significant digits, so 1.2345 s is shown as 1.23.
        line.precision(3);
        line << "rebuilt in " << build.seconds << " s";
        if (split.compile >= 0 || split.link >= 0) {
            // If just one of the two times was found, the other is shown as 0 and not as -1.
            line << " (compile " << std::max(split.compile, 0.0) << " s, link " << std::max(split.link, 0.0)
                 << " s)";
        }
        line << ", swapped in " << swapSeconds * 1000.0 << " ms";
        ofLogNotice(moduleName) << line.str();
    }

    // Everything that can refuse the new build, loading it and getting an application from its
    // main(), comes before the old application is told to exit. From there on there is no way
    // back. True means the new application is in place, even if restoring its state failed.
    bool swap() {
        Module next;
        if (!load(options.module, next)) {
            ofLogError(moduleName) << "the old code runs on";
            return false;
        }
        of::priv::LiveState& state = of::priv::liveState();
        std::string saved;
        std::string savedParameters;
        // The hooks run the sketch's own code, so an exception from them is logged and the swap
        // goes on with whatever was saved.
        try {
            if (state.save) {
                saved = state.save();
            }
            if (state.saveParameters) {
                savedParameters = state.saveParameters();
            }
        } catch (const std::exception& e) {
            ofLogError(moduleName) << "keeping the application's state threw: " << e.what()
                                   << "; nothing kept";
        }
        state.capturing = true;
        // Emptied first, so that an application left from before can't be taken for the one the
        // new main() hands over.
        state.captured.reset();
        next.main();
        state.capturing = false;
        std::shared_ptr<ofBaseApp> fresh = std::move(state.captured);
        if (!fresh) {
            ofLogError(moduleName)
                << "the new build's main() handed no application to ofRunApp(); the old code runs on";
            unload(next);
            return false;
        }
        // The old application lets go of what it holds and ends before the new one starts.
        ofEventArgs args;
        app->exit(args);
        // A hook found after the new application is run was therefore set since this point and
        // doesn't belong to the old one.
        clearHooks();
        loop->run(window, nullptr);
        // The old application's destructor lies in the old library, which stays open until the
        // unload further down.
        app.reset();
        loop->run(window, fresh);
        app = std::move(fresh);
        try {
            if (state.restore) {
                state.restore(saved);
            }
            if (state.restoreParameters && !savedParameters.empty()) {
                state.restoreParameters(savedParameters);
            }
        } catch (const std::exception& e) {
            ofLogError(moduleName) << "restoring the application's state threw: " << e.what()
                                   << "; it goes on from its setup()";
        }
        Module old = current;
        current = next;
        // The old file is deleted too unless it is the one noted as good, which must survive until
        // the new build has proved itself.
        unload(old);
        writeWhole(files.running(), current.path);
        framesSinceSwap = 0;
        good = false;
        return true;
    }

    void drawOverlay(ofEventArgs&) {
        if (overlay.empty()) {
            return;
        }
        const int width = ofGetWidth();
        // 8 pixels a character of the bitmap font; at most three lines.
        const size_t perLine = static_cast<size_t>(std::max(width - 16, 80) / 8);
        std::string text = "build failed, old code running: " + overlay;
        std::vector<std::string> lines;
        while (!text.empty() && lines.size() < 3) {
            lines.push_back(text.substr(0, perLine));
            text.erase(0, std::min(perLine, text.size()));
        }
        // Style and view are put back at the end, so the message leaves no trace in how the sketch
        // draws its next frame.
        ofPushStyle();
        ofPushView();
        ofSetupScreen();
        ofFill();
        ofSetColor(140, 20, 20);
        // The bar grows with the text: three lines have their baselines at 16, 30 and 44 and the
        // bar is 52 pixels high.
        ofDrawRectangle(0, 0, static_cast<float>(width), static_cast<float>(10 + 14 * lines.size()));
        ofSetColor(255);
        for (size_t i = 0; i < lines.size(); ++i) {
            ofDrawBitmapString(lines[i], 8, static_cast<float>(16 + 14 * i));
        }
        ofPopView();
        ofPopStyle();
    }

    void saveWindow() {
        const ofVec3f position = window->getWindowPosition();
        const ofVec3f size = window->getWindowSize();
        std::ostringstream text;
        text << position.x << " " << position.y << " " << size.x << " " << size.y;
        // The file is written only when something changed, so a window left alone causes no disk
        // writes.
        if (text.str() != savedWindow) {
            savedWindow = text.str();
            writeWhole(files.window(), savedWindow);
        }
    }

    // A new process after a crash opens its window where the old one was.
    void restoreWindow() {
        std::istringstream text(readFirstLine(files.window()));
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
        // A missing or broken note fails to parse, and the window then stays as the sketch's
        // main() opened it.
        if (text >> x >> y >> w >> h && w > 0 && h > 0) {
            window->setWindowPosition(static_cast<int>(x), static_cast<int>(y));
            window->setWindowShape(static_cast<int>(w), static_cast<int>(h));
        }
    }

    const Options& options;
    const SessionFiles& files;
    Module current;
    std::shared_ptr<ofBaseApp> app;
    std::shared_ptr<ofMainLoop> loop;
    std::shared_ptr<ofAppBaseWindow> window;
    of::priv::ofDirectoryWatcher sources;
    std::vector<std::string> sourceFiles;
    Build build;
    bool changePending = false;
    Clock::time_point changedAt;
    std::string overlay;
    std::uint64_t framesSinceSwap = 0;
    bool good = false;
    std::string savedWindow;
};

// Above 0 only in the supervisor, while a session runs; in the forked process itself it is 0.
pid_t sessionPid = -1;

// What the supervisor is told it passes on to the window's process, which ends its run.
void forwardSignal(int signal) {
    // The check matters because kill treats 0 as the caller's whole group and -1 as every process
    // it may signal.
    if (sessionPid > 0) {
        kill(sessionPid, signal);
    }
}

// Signals taken as a wish to end the sketch. Others, such as SIGSEGV or SIGABRT, count as crashes
// and may lead to a restart.
bool sentByUser(int signal) {
    return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT ||
           signal == SIGKILL;
}

// A restarted good build that crashes again this soon is not run a third time.
constexpr double crashLoopSeconds = 5;

} // namespace

// Returns 2 for bad options, 1 when the folder or the process can't be made, the session's own
// status when it exits by itself, and 128 plus the signal's number when a signal ended it for
// good, so 130 after SIGINT. Any normal exit ends the host, a failing one included; only a crash
// can start a new session.
int of::priv::runLiveHost(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    SessionFiles files;
    files.folder = fs::path(options.build) / "live";
    std::error_code error;
    fs::create_directories(files.folder, error);
    if (error) {
        std::fprintf(stderr, "live host: couldn't make %s: %s\n", files.folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    // What an earlier session left: its builds and its notes.
    for (fs::directory_iterator it(files.folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code, because the loop stops on the other one and a single file that
        // can't be removed should not end the clearing.
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }

    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction action = {};
        // No SA_RESTART is set, so a forwarded signal interrupts the waitpid below, which is why
        // that call is repeated on EINTR.
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }

    std::string module = options.module;
    bool restarted = false;
    for (;;) {
        // Text still in the stdio buffers would be copied by the fork and printed by both
        // processes.
        std::fflush(nullptr);
        const Clock::time_point startedAt = Clock::now();
        sessionPid = fork();
        if (sessionPid < 0) {
            std::fprintf(stderr, "live host: couldn't start the sketch's process: %s\n",
                         std::strerror(errno));
            return 1;
        }
        if (sessionPid == 0) {
            // The child inherits the forwarding handler, which does nothing there since sessionPid
            // is 0. Without the defaults these signals would be swallowed until other handlers are
            // installed.
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
                ::signal(signal, SIG_DFL);
            }
            int sessionStatus = 0;
            {
                // The block ends the session before std::exit, which doesn't destroy local
                // objects: a build still running is stopped by its destructor.
                LiveSession session(options, files);
                sessionStatus = session.run(module, restarted);
            }
            std::exit(sessionStatus);
        }
        int status = 0;
        while (waitpid(sessionPid, &status, 0) < 0 && errno == EINTR) {
        }
        // The process has been reaped and its number may be given to another one, so nothing may
        // be forwarded to it any more.
        sessionPid = -1;
        if (WIFEXITED(status)) {
            return WEXITSTATUS(status);
        }
        const int signal = WTERMSIG(status);
        const std::string name = std::string(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        ofLogError(moduleName) << "the sketch ended with SIG" << name << " ("
                               << of::priv::signalDescription(signal) << ")";
        if (sentByUser(signal)) {
            return 128 + signal;
        }
        const std::string good = readFirstLine(files.good());
        const std::string crashed = readFirstLine(files.running());
        // A sketch that crashes before any build was noted as good ends the host, for example with
        // 139 after SIGSEGV (128 + 11).
        if (good.empty() || !fs::exists(good)) {
            ofLogError(moduleName) << "no build has run well yet, nothing to start again";
            return 128 + signal;
        }
        if (restarted && crashed == good && secondsSince(startedAt) < crashLoopSeconds) {
            ofLogError(moduleName) << "the last good build crashes too, not starting it again";
            return 128 + signal;
        }
        ofLogNotice(moduleName) << "starting the last good build again, in a new process";
        // The next session copies this file under a new name of its own before loading it, as it
        // does with a fresh build.
        module = good;
        restarted = true;
    }
}
