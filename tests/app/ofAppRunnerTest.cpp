#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "ofAppRunner.h"
#include "ofChildProcess.h"
#include "ofMainLoop.h"
#include "ofMath.h"
#include "ofRecordingApp.h"
#include "ofSignalHandler.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"

// The runner keeps process-wide state, so every case runs in a child process of its own.

namespace {

std::shared_ptr<ofTestWindow> addGlobalWindow(const std::string& name = "w") {
    auto window = std::make_shared<ofTestWindow>(name);
    ofGetMainLoop()->addWindow(window);
    return window;
}

struct Trace {
    std::vector<std::string> calls;
    void onExitEvent() { calls.push_back("exitEvent"); }
};

// Records its own destruction in a trace that outlives it.
class TracedApp : public ofRecordingApp {
public:
    explicit TracedApp(Trace& trace) : trace(trace) {}
    ~TracedApp() override { trace.calls.push_back("~app"); }
    Trace& trace;
};

} // namespace

TEST(ofAppRunnerTest, AccessorsBeforeAnyWindowLogAnErrorAndAnswerZero) {
    expectChildPassed(runInChild([] {
        ofTestLogCapture log;
        EXPECT_EQ(ofGetWidth(), 0);
        EXPECT_EQ(ofGetHeight(), 0);
        EXPECT_EQ(ofGetCurrentRenderer(), nullptr);
        EXPECT_EQ(ofGetFrameNum(), 0u);
        EXPECT_EQ(ofRandomWidth(), 0.f);
        EXPECT_EQ(ofRandomHeight(), 0.f);
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 6u);
        for (const auto& entry : entries) {
            EXPECT_EQ(entry.level, OF_LOG_ERROR) << entry.message;
        }
        EXPECT_EQ(entries[0].line(),
                  "[ error ] ofAppRunner: ofGetWidth(): no window exists yet, returning 0");
        EXPECT_EQ(entries[3].module, "ofMainLoop");
    }));
}

TEST(ofAppRunnerTest, AccessorsReachTheCurrentWindow) {
    expectChildPassed(runInChild([] {
        auto window = addGlobalWindow();
        window->width = 1024;
        window->height = 768;
        EXPECT_EQ(ofGetWidth(), 1024);
        EXPECT_EQ(ofGetHeight(), 768);
        EXPECT_EQ(&ofEvents(), &window->events());
        EXPECT_EQ(&ofGetCurrentRenderer(), &window->renderer());

        // ofRandomWidth is ofRandom(0, width) and takes one value of the sequence.
        ofSeedRandom(7);
        const float first = ofRandomWidth();
        const float second = ofRandomHeight();
        ofSeedRandom(7);
        EXPECT_EQ(first, ofRandom(0.f, 1024.f));
        EXPECT_EQ(second, ofRandom(0.f, 768.f));
    }));
}

TEST(ofAppRunnerTest, FrameNumberInsideDrawCountsEarlierFrames) {
    expectChildPassed(runInChild([] {
        auto window = addGlobalWindow();
        struct FrameApp : ofBaseApp {
            std::vector<std::uint64_t> seen;
            void draw() override { seen.push_back(ofGetFrameNum()); }
        };
        auto app = std::make_shared<FrameApp>();
        ofGetMainLoop()->run(app);
        ofGetMainLoop()->loopOnce();
        ofGetMainLoop()->loopOnce();
        EXPECT_EQ(app->seen, (std::vector<std::uint64_t>{0, 1}));
        EXPECT_EQ(ofGetFrameNum(), 2u);
    }));
}

TEST(ofAppRunnerTest, RunAppWithoutWindowReturnsZeroAndReleasesTheApp) {
    expectChildPassed(runInChild([] {
        Trace trace;
        ofAddListener(ofGetMainLoop()->exitEvent, &trace, &Trace::onExitEvent, 0);
        EXPECT_EQ(ofRunApp(new TracedApp(trace)), 0);
        // Not initialised: the exit hook did nothing, only the loop's exit ran.
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"exitEvent", "~app"}));

        ofTestLogCapture log;
        EXPECT_EQ(ofRunApp(std::shared_ptr<ofBaseApp>()), 0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
        EXPECT_EQ(log.entries()[0].module, "ofAppRunner");
    }));
}

TEST(ofAppRunnerTest, EscapeEndsTheRunAndTheAppDiesBeforeTheShutdownHooks) {
    expectChildPassed(runInChild([] {
        ofInit();
        auto window = addGlobalWindow();
        Trace trace;
        ofAddListener(ofGetMainLoop()->exitEvent, &trace, &Trace::onExitEvent, 0);
        auto* app = new TracedApp(trace);
        int polls = 0;
        ofTestWindow::onPoll() = [&, app] {
            if (++polls == 2) {
                window->events().notifyKeyPressed(OF_KEY_ESCAPE, 9, 9, 27);
                trace.calls.push_back("app saw: " + app->calls.at(app->calls.size() - 2));
            }
        };
        EXPECT_EQ(ofRunApp(app), 0);
        EXPECT_EQ(window->updates, 2);
        EXPECT_EQ(trace.calls,
                  (std::vector<std::string>{"app saw: keyPressed 27", "exitEvent", "~app", "exitEvent"}));
        // Shut down: a second exit hook (as atexit would run it) does nothing.
        ofExitCallback();
        EXPECT_EQ(trace.calls.size(), 4u);
        ofTestWindow::onPoll() = nullptr;
    }));
}

TEST(ofAppRunnerTest, EscapeEndsTheRunOnlyWhileItIsSetToQuit) {
    expectChildPassed(runInChild([] {
        ofInit();
        auto window = addGlobalWindow();
        auto* app = new ofRecordingApp();
        int polls = 0;
        ofSetEscapeQuitsApp(false);
        ofTestWindow::onPoll() = [&] {
            ++polls;
            if (polls == 4) {
                ofSetEscapeQuitsApp(true);
            }
            if (polls == 2 || polls == 4) {
                window->events().notifyKeyPressed(OF_KEY_ESCAPE, 9, 9, 27);
                EXPECT_EQ(std::count(app->calls.begin(), app->calls.end(), "keyPressed 27"), polls / 2);
            }
        };
        EXPECT_EQ(ofRunApp(app), 0);
        EXPECT_EQ(window->updates, 4) << "the first Escape ended the run";
        ofTestWindow::onPoll() = nullptr;
    }));
}

TEST(ofAppRunnerTest, ExitCallbackRunsOnceUntilTheNextInit) {
    expectChildPassed(runInChild([] {
        Trace trace;
        ofAddListener(ofGetMainLoop()->exitEvent, &trace, &Trace::onExitEvent, 0);
        ofExitCallback(); // never initialised
        EXPECT_TRUE(trace.calls.empty());
        ofInit();
        ofInit();
        ofExitCallback();
        ofExitCallback();
        EXPECT_EQ(trace.calls.size(), 1u);
        ofInit();
        ofExitCallback();
        EXPECT_EQ(trace.calls.size(), 2u);
    }));
}

TEST(ofAppRunnerTest, SignalDescriptionFallsBackToTheNumber) {
    EXPECT_EQ(of::priv::signalDescription(SIGINT), "Interrupt");
    EXPECT_EQ(of::priv::signalDescription(SIGTERM), "Terminated");
    EXPECT_EQ(of::priv::signalDescription(999), "Unknown: 999");
    EXPECT_EQ(of::priv::signalDescription(-1), "Unknown: -1");
}

TEST(ofAppRunnerTest, SignalEndsTheRunAfterThePassAndASecondOneKills) {
    for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGABRT}) {
        SCOPED_TRACE(signal);
        const int status = runInChild([signal] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore); // SIGABRT's default action would dump core
            ofTestLogCapture log(OF_LOG_VERBOSE);
            ofInit();
            auto window = addGlobalWindow();
            struct RaisingApp : ofRecordingApp {
                int signal = 0;
                int updates = 0;
                void update() override {
                    ofRecordingApp::update();
                    if (++updates == 2) {
                        std::raise(signal);
                    }
                }
            };
            auto app = std::make_shared<RaisingApp>();
            app->signal = signal;
            const int result = ofRunApp(app);
            EXPECT_EQ(result, signal);
            // The pass in which the signal arrived was finished, and no other ran.
            EXPECT_EQ(window->updates, 2);
            EXPECT_EQ(window->draws, 2);
            EXPECT_TRUE(window->shouldClose);
            EXPECT_EQ(app->calls.back(), "exit");
            bool logged = false;
            for (const auto& entry : log.entries()) {
                if (entry.module == "ofSignalHandler") {
                    EXPECT_EQ(entry.level, OF_LOG_VERBOSE);
                    EXPECT_EQ(entry.message, of::priv::signalDescription(signal));
                    EXPECT_FALSE(logged) << "logged twice";
                    logged = true;
                }
            }
            EXPECT_TRUE(logged);
            if (::testing::Test::HasFailure()) {
                std::fflush(stdout);
                _exit(1);
            }
            // The handler restored the default action: this one ends the process.
            std::raise(signal);
            _exit(3);
        });
        ASSERT_TRUE(WIFSIGNALED(status))
            << "child exited with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

// Two different signals sent back to back: the second waits until the first
// one's handler has put the defaults back, then ends the process with the
// default action. Repeated, since the race is won or lost in microseconds.
TEST(ofAppRunnerTest, DifferentSignalsSentTogetherEndTheProcessWithTheDefaultAction) {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer takes every signal itself and hands it to the
    // handler later, so the kernel's blocking and default actions are not
    // what the process sees.
    GTEST_SKIP() << "signal delivery is deferred by the thread sanitizer";
#endif
    const int signals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};
    struct Burst {
        std::vector<int> sent;
    };
    std::vector<Burst> bursts;
    for (int round = 0; round < 10; ++round) {
        for (int first : signals) {
            for (int second : signals) {
                if (first != second) {
                    bursts.push_back({{first, second}});
                }
            }
        }
        // Twenty mixed ones at once.
        Burst mixed;
        for (int i = 0; i < 20; ++i) {
            mixed.sent.push_back(signals[(i * 3 + round) % 5]);
        }
        bursts.push_back(mixed);
    }
    int failures = 0;
    for (const Burst& burst : bursts) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            ofInit();
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            // Only a default action ends this loop.
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        for (int s : burst.sent) {
            kill(pid, s);
        }
        int status = 0;
        // Bounded: a child that survives is a failure, not a hang.
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) {
                usleep(10000);
            }
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        const bool killedByOne =
            ended && WIFSIGNALED(status) &&
            std::find(burst.sent.begin(), burst.sent.end(), WTERMSIG(status)) != burst.sent.end();
        if (!killedByOne) {
            ++failures;
            break; // one survivor shows the fault; the rest would only wait
        }
    }
    EXPECT_EQ(failures, 0) << "a child survived its signals";
}

// The window system closes the only window: its application is unbound and
// released with the run, and nothing is current afterwards, for the runner's
// accessors as for the drawing front end.
TEST(ofAppRunnerTest, WindowClosedByTheWindowSystemLeavesNothingCurrent) {
    expectChildPassed(runInChild([] {
        ofInit();
        auto window = addGlobalWindow();
        ofTestWindow::onPoll() = [&] { window->shouldClose = true; };
        auto app = std::make_shared<ofRecordingApp>();
        const std::weak_ptr<ofRecordingApp> watched = app;
        EXPECT_EQ(ofRunApp(std::move(app)), 0);
        ofTestWindow::onPoll() = nullptr;
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(ofGetMainLoop()->getCurrentWindow(), nullptr);
        ofTestLogCapture log;
        EXPECT_FALSE(ofGetCurrentRenderer());
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        // Resize events outlive close(): this reaches no released application.
        window->events().notifyWindowResized(10, 20);
    }));
}
