/*
 * Drives the main loop with test windows that count their updates, draws and closes, and with
 * applications that record their callbacks. A window is registered and becomes current, run()
 * binds an application to its core events and fires setup, and loop() makes passes until a close
 * is requested or no window is left. After such steps the tests check listener counts, reference
 * counts and the exit status, also when listeners throw or a window outlives its loop. The trace,
 * the poll hook and the poll count are shared by all test windows, so they have to be reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ofMainLoop.h"
#include "ofRecordingApp.h"
#include "ofTestLogChannel.h"
#include "ofTestWindow.h"

namespace {

// Gives each test a loop of its own and clean shared window state.
class ofMainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ofTestWindow::resetStatics(); }
    // Poll hooks capture locals of the test body by reference, so a hook must not survive into the
    // next test.
    void TearDown() override { ofTestWindow::resetStatics(); }

    std::shared_ptr<ofTestWindow> addWindow(const std::string& name = "w") {
        auto window = std::make_shared<ofTestWindow>(name);
        loop.addWindow(window);
        return window;
    }

    // Destroyed after the locals of the test body, and its destructor still notifies exitEvent. A
    // listener that lives in a test body must therefore be removed before the body ends.
    ofMainLoop loop;
};

// Number of listeners on each of the 21 core events, in binding order.
std::vector<std::size_t> listenerCounts(ofCoreEvents& e) {
    // The position matters: the tests address keyPressed as index 4, the one event that also
    // carries the loop's Escape listener. Moving an entry means changing those expectations too.
    return {e.setup.size(),          e.update.size(),         e.draw.size(),          e.exit.size(),
            e.keyPressed.size(),     e.keyReleased.size(),    e.mouseMoved.size(),    e.mouseDragged.size(),
            e.mousePressed.size(),   e.mouseReleased.size(),  e.mouseScrolled.size(), e.mouseEntered.size(),
            e.mouseExited.size(),    e.windowResized.size(),  e.messageEvent.size(),  e.dragEvent.size(),
            e.touchCancelled.size(), e.touchDoubleTap.size(), e.touchDown.size(),     e.touchMoved.size(),
            e.touchUp.size()};
}

} // namespace

TEST_F(ofMainLoopTest, AddWindowMakesItCurrentAndListensForEscape) {
    auto window = addWindow();
    EXPECT_EQ(loop.getCurrentWindow(), window);
    EXPECT_EQ(window->events().keyPressed.size(), 1u);
    // A second Escape listener would make the loop handle each key press twice.
    loop.addWindow(window); // again: still one Escape listener
    EXPECT_EQ(window->events().keyPressed.size(), 1u);
    EXPECT_EQ(&loop.events(), &window->events());
}

TEST_F(ofMainLoopTest, RunBindsEveryCoreEventToItsAdapterAndFiresSetup) {
    auto window = addWindow();
    auto app = std::make_shared<ofRecordingApp>();
    // Setup fires inside run() itself; no pass of the loop has been made when the next line checks
    // for it.
    loop.run(window, app);
    EXPECT_EQ(app->calls, (std::vector<std::string>{"setup"}));
    EXPECT_EQ(window->makeCurrents, 1);

    ofCoreEvents& e = window->events();
    // One listener on each of the 21 events: a missed binding shows as 0 and a double one as 2.
    std::vector<std::size_t> expected(21, 1);
    expected[4] = 2; // keyPressed also carries the loop's Escape listener
    EXPECT_EQ(listenerCounts(e), expected);

    // Drops the setup line, so the comparison below holds just the events sent from here on, in
    // sending order.
    app->calls.clear();
    ofEventArgs none;
    e.update.notify(nullptr, none);
    e.draw.notify(nullptr, none);
    e.exit.notify(nullptr, none);
    e.notifyKeyPressed('k', 0, 0, 'k');
    e.notifyKeyReleased('k', 0, 0, 'k');
    e.notifyMouseMoved(1, 2);
    e.notifyMouseDragged(3, 4, 1);
    e.notifyMousePressed(5, 6, 2);
    e.notifyMouseReleased(7, 8, 2);
    e.notifyMouseScrolled(9, 10, 1.5f, -2.f);
    e.notifyMouseEntered(11, 12);
    e.notifyMouseExited(13, 14);
    e.notifyWindowResized(640, 480);
    ofMessage message("hello");
    e.messageEvent.notify(nullptr, message);
    ofDragInfo drop;
    drop.files = {"f.txt"};
    e.notifyDragEvent(drop);
    // The same arguments go to all five touch events; the event that is notified picks the
    // callback, whatever type the arguments carry.
    ofTouchEventArgs touch(ofTouchEventArgs::cancel, 1.f, 2.f, 3);
    e.touchCancelled.notify(nullptr, touch);
    e.touchDoubleTap.notify(nullptr, touch);
    e.touchDown.notify(nullptr, touch);
    e.touchMoved.notify(nullptr, touch);
    e.touchUp.notify(nullptr, touch);
    EXPECT_EQ(app->calls, (std::vector<std::string>{"update",
                                                    "draw",
                                                    "exit",
                                                    "keyPressed 107",
                                                    "keyReleased 107",
                                                    "mouseMoved 1 2",
                                                    "mouseDragged 3 4 1",
                                                    "mousePressed 5 6 2",
                                                    "mouseReleased 7 8 2",
                                                    "mouseScrolled 9 10 1.500000 -2.000000",
                                                    "mouseEntered 11 12",
                                                    "mouseExited 13 14",
                                                    "windowResized 640 480",
                                                    "gotMessage hello",
                                                    "dragEvent f.txt",
                                                    "touchCancelled 1 2 3",
                                                    "touchDoubleTap 1 2 3",
                                                    "touchDown 1 2 3",
                                                    "touchMoved 1 2 3",
                                                    "touchUp 1 2 3"}));
}

// Running the same pair again must replace the bindings, not add to them, or each update would
// reach the application twice. Setup does fire again, once for each run().
TEST_F(ofMainLoopTest, RunTwiceLeavesOneRegistrationPerEvent) {
    auto window = addWindow();
    auto app = std::make_shared<ofRecordingApp>();
    loop.run(window, app);
    loop.run(window, app);
    std::vector<std::size_t> expected(21, 1);
    expected[4] = 2;
    EXPECT_EQ(listenerCounts(window->events()), expected);
    EXPECT_EQ(app->calls, (std::vector<std::string>{"setup", "setup"}));
}

TEST_F(ofMainLoopTest, AppThatLosesItsWindowStopsListening) {
    auto window = addWindow();
    auto first = std::make_shared<ofRecordingApp>();
    auto second = std::make_shared<ofRecordingApp>();
    loop.run(window, first);
    loop.run(window, second);
    std::vector<std::size_t> expected(21, 1);
    expected[4] = 2;
    EXPECT_EQ(listenerCounts(window->events()), expected);
    window->events().notifyUpdate();
    // The update reached the second application only; the first kept nothing but its own setup.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"setup"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"setup", "update"}));

    // Registering the window again resets its entry to no application.
    loop.addWindow(window);
    std::vector<std::size_t> onlyEscape(21, 0);
    onlyEscape[4] = 1;
    EXPECT_EQ(listenerCounts(window->events()), onlyEscape);
    // Only the test's handle is left, so the registry gave up its share along with the listeners.
    EXPECT_EQ(second.use_count(), 1);
}

// The application's key listener has to run before the loop's own, so the application sees the key
// while its window is not yet flagged to close.
TEST_F(ofMainLoopTest, EscapeReachesTheAppFirstThenEndsTheLoop) {
    auto window = addWindow();
    struct EscapeApp : ofRecordingApp {
        ofTestWindow* window = nullptr;
        // Starts as true so that the check below fails if keyPressed is never called.
        bool closingWhenSeen = true;
        void keyPressed(int key) override {
            ofRecordingApp::keyPressed(key);
            closingWhenSeen = window->shouldClose;
        }
    };
    auto app = std::make_shared<EscapeApp>();
    app->window = window.get();
    loop.run(window, app);
    // Polling comes after update and draw in a pass, so the key arrives when the first pass has
    // done its work.
    ofTestWindow::onPoll() = [&] { window->events().notifyKeyPressed(OF_KEY_ESCAPE, 9, 9, 27); };
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_FALSE(app->closingWhenSeen);
    EXPECT_TRUE(window->shouldClose);
    // One full pass, the app's exit from the close request, then the loop stops.
    EXPECT_EQ(app->calls, (std::vector<std::string>{"setup", "update", "draw", "keyPressed 27", "exit"}));
    // The close request stops the loop right after this pass. No further pass visits the flagged
    // window, so it is never dropped through close().
    EXPECT_EQ(ofTestWindow::polls(), 1);
    EXPECT_EQ(window->closes, 0);
}

TEST_F(ofMainLoopTest, EscapeIsIgnoredWhenItDoesNotQuit) {
    auto window = addWindow();
    // With this left on, the first Escape would end the run after one update and with status 0.
    // Here the run lasts until the third poll asks for status 7.
    loop.escapeQuitsLoop = false;
    int passes = 0;
    ofTestWindow::onPoll() = [&] {
        window->events().notifyKeyPressed(OF_KEY_ESCAPE, 9, 9, 27);
        window->events().notifyKeyPressed('q', 24, 24, 'q');
        if (++passes == 3) {
            loop.shouldClose(7);
        }
    };
    EXPECT_EQ(loop.loop(), 7);
    EXPECT_EQ(window->updates, 3);
}

TEST_F(ofMainLoopTest, ClosedWindowIsDroppedBeforeAnyOtherWork) {
    auto a = addWindow("a");
    auto b = addWindow("b");
    // Passes visit windows in address order, so the lower one is flagged. It is then dropped at
    // the start of the pass, and the trace shows that the walk still goes on to its neighbour.
    auto flagged = a.get() < b.get() ? a : b;
    auto other = flagged == a ? b : a;
    flagged->shouldClose = true;
    loop.loopOnce();
    EXPECT_EQ(flagged->closes, 1);
    EXPECT_EQ(flagged->updates, 0);
    EXPECT_EQ(flagged->draws, 0);
    EXPECT_EQ(flagged->makeCurrents, 0);
    EXPECT_EQ(other->updates, 1);
    EXPECT_EQ(other->draws, 1);
    // Window b was added last and so was current. If b is the one dropped, the current window has
    // to move to a; if a is dropped, b stays.
    EXPECT_EQ(loop.getCurrentWindow(), other);
    EXPECT_EQ(ofTestWindow::trace(),
              (std::vector<std::string>{flagged->name + ".close", other->name + ".update",
                                        other->name + ".draw", "poll"}));
    loop.loopOnce();
    EXPECT_EQ(flagged->closes, 1); // dropped: not visited again
}

TEST_F(ofMainLoopTest, LastWindowClosedStillPollsAndLoopReturnsZero) {
    auto window = addWindow();
    auto app = std::make_shared<ofRecordingApp>();
    loop.run(window, app);
    int pass = 0;
    ofTestWindow::onPoll() = [&] {
        // Flagged during the second poll, the window is dropped in the third pass. That pass
        // updates nothing but still polls, which gives 2 updates, 1 close and 3 polls.
        if (++pass == 2) {
            window->setWindowShouldClose(); // as the window system's close button does
        }
    };
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_EQ(window->closes, 1);
    EXPECT_EQ(window->updates, 2);
    EXPECT_EQ(ofTestWindow::polls(), 3);
    // Unbound when its window was dropped, before exit() ran.
    EXPECT_EQ(window->events().update.size(), 0u);
    EXPECT_EQ(app->calls.back(), "exit");
}

TEST_F(ofMainLoopTest, DroppedWindowNoLongerReachesItsReleasedApplication) {
    auto window = addWindow();
    auto app = std::make_shared<ofRecordingApp>();
    // Watches the application without keeping it alive, so expired() tells whether the loop let go
    // of the last handle.
    const std::weak_ptr<ofRecordingApp> watched = app;
    loop.run(window, app);
    app.reset(); // the loop's handle is the last one
    window->shouldClose = true;
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_TRUE(watched.expired());
    std::vector<std::size_t> expected(21, 0);
    expected[4] = 1; // the loop's own Escape listener
    // The window itself lives on through the test's handle and can still send events, so a binding
    // left here would point at the released application.
    EXPECT_EQ(listenerCounts(window->events()), expected);
    EXPECT_EQ(loop.getCurrentWindow(), nullptr);
    // Resize events outlive close(): this would call into the freed application.
    window->events().notifyWindowResized(10, 20);
}

TEST_F(ofMainLoopTest, WindowsAreVisitedInAddressOrderAndRunPicksTheLowest) {
    std::vector<std::shared_ptr<ofTestWindow>> windows;
    for (const char* name : {"p", "q", "r"}) {
        windows.push_back(addWindow(name));
    }
    // The window added last is current, whatever its address. run() without a window goes by
    // address instead and makes the lowest one current.
    EXPECT_EQ(loop.getCurrentWindow(), windows.back());
    auto sorted = windows;
    std::sort(sorted.begin(), sorted.end(), [](const auto& l, const auto& r) { return l.get() < r.get(); });
    auto app = std::make_shared<ofRecordingApp>();
    loop.run(app);
    EXPECT_EQ(loop.getCurrentWindow(), sorted.front());
    EXPECT_EQ(sorted.front()->events().setup.size(), 1u);
    EXPECT_EQ(sorted.back()->events().setup.size(), 0u);

    ofTestWindow::trace().clear();
    loop.loopOnce();
    std::vector<std::string> expected;
    for (const auto& w : sorted) {
        expected.push_back(w->name + ".update");
        expected.push_back(w->name + ".draw");
    }
    // One poll serves all windows, after the last of them has drawn.
    expected.push_back("poll");
    EXPECT_EQ(ofTestWindow::trace(), expected);
}

TEST_F(ofMainLoopTest, SetCurrentWindowAcceptsOnlyRegisteredWindows) {
    auto a = addWindow("a");
    auto b = addWindow("b");
    // Adding b made it current, so this call really changes something. The two calls further down
    // must leave a in place: a pointer that is not registered, null included, is ignored.
    loop.setCurrentWindow(a.get());
    EXPECT_EQ(loop.getCurrentWindow(), a);
    ofTestWindow stranger("x");
    loop.setCurrentWindow(&stranger);
    EXPECT_EQ(loop.getCurrentWindow(), a);
    loop.setCurrentWindow(nullptr);
    EXPECT_EQ(loop.getCurrentWindow(), a);
}

TEST_F(ofMainLoopTest, ShouldCloseBeforeTheLoopRunsNoPass) {
    auto a = addWindow("a");
    auto b = addWindow("b");
    // Flags all registered windows at once and keeps the status, so loop() returns 3 without an
    // update or a poll.
    loop.shouldClose(3);
    EXPECT_TRUE(a->shouldClose);
    EXPECT_TRUE(b->shouldClose);
    EXPECT_EQ(loop.loop(), 3);
    EXPECT_EQ(a->updates + b->updates, 0);
    EXPECT_EQ(ofTestWindow::polls(), 0);

    // The request ended that run only: a new window runs until it closes.
    auto c = addWindow("c");
    // Flags the window in the poll after its second update. The status is 0 again, so the 3 of the
    // earlier request does not carry over into this run.
    ofTestWindow::onPoll() = [&] { c->shouldClose = c->updates == 2; };
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_EQ(c->updates, 2);
}

TEST_F(ofMainLoopTest, ExitUnbindsTheAppNotifiesAndEmptiesTheRegistry) {
    auto window = addWindow();
    auto app = std::make_shared<ofRecordingApp>();
    loop.run(window, app);
    struct Counter {
        int calls = 0;
        void onExit() { ++calls; }
    } counter;
    ofAddListener(loop.exitEvent, &counter, &Counter::onExit, 0);
    // One handle is the test's and one the loop's. The event bindings hold no share, so they must
    // be removed before the loop lets its handle go.
    EXPECT_EQ(app.use_count(), 2);

    loop.exit();
    std::vector<std::size_t> expected(21, 0);
    expected[4] = 1; // the loop's own Escape listener stays
    EXPECT_EQ(listenerCounts(window->events()), expected);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(app.use_count(), 1);
    // exit() empties the registry without closing the window, and the window stays current. The
    // application's own exit callback is not called either, since that belongs to closing a
    // window.
    EXPECT_EQ(window->closes, 0);
    EXPECT_EQ(loop.getCurrentWindow(), window);
    EXPECT_EQ(app->calls, (std::vector<std::string>{"setup"}));

    // Nothing remembers the first call: each exit() notifies the listeners again.
    loop.exit();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(loop.loop(), 0); // no window left
    // The fixture's loop outlives the counter.
    ofRemoveListener(loop.exitEvent, &counter, &Counter::onExit, 0);
}

// Without a window there is nothing to bind to: setup does not fire, and the loop keeps no handle
// to the application.
TEST_F(ofMainLoopTest, RunWithoutWindowDoesNothing) {
    auto app = std::make_shared<ofRecordingApp>();
    loop.run(app);
    EXPECT_TRUE(app->calls.empty());
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_EQ(app.use_count(), 1);
}

TEST_F(ofMainLoopTest, EventsWithoutWindowLogAnErrorAndStayIdle) {
    ofTestLogCapture log;
    // events() returns a reference, so it has to hand out a usable set of events even without a
    // window. The error in the log is what tells the caller.
    ofCoreEvents& idle = loop.events();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
    EXPECT_EQ(log.entries()[0].module, "ofMainLoop");
    idle.notifyDraw(); // usable, reaches no window
    EXPECT_EQ(loop.getCurrentWindow(), nullptr);
}

TEST_F(ofMainLoopTest, EmptyWindowHandlesAreRejectedWithAnError) {
    ofTestLogCapture log;
    // Each empty handle costs one error, two in all, and neither gets into the registry, so loop()
    // finds no window to visit and returns 0.
    loop.addWindow(std::shared_ptr<ofTestWindow>());
    loop.run(nullptr, std::make_shared<ofRecordingApp>());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(loop.getCurrentWindow(), nullptr);
    EXPECT_EQ(loop.loop(), 0);
}

TEST_F(ofMainLoopTest, ThrowingListenersLeaveTheLoopConsistent) {
    // The app sits on the window visited first; the other comes after it.
    auto window = addWindow("a");
    auto later = addWindow("b");
    // Puts the application on the lower address, which is visited first, so that its exception
    // comes before the loop's work on the other window.
    if (later.get() < window.get()) {
        std::swap(window, later);
    }
    struct ThrowingApp : ofRecordingApp {
        // Throws once only, so the next pass can show that the loop is still usable.
        bool throwOnUpdate = true;
        void update() override {
            if (throwOnUpdate) {
                throwOnUpdate = false;
                throw std::runtime_error("update failed");
            }
            ofRecordingApp::update();
        }
        void exit() override { throw std::runtime_error("exit failed"); }
    };
    auto app = std::make_shared<ThrowingApp>();
    loop.run(window, app);
    EXPECT_THROW(loop.loopOnce(), std::runtime_error);
    loop.loopOnce();
    // The failed update was counted before the listener threw, but it kept the draw of that pass
    // from happening: 2 updates, 1 draw.
    EXPECT_EQ(window->updates, 2);
    EXPECT_EQ(window->draws, 1);

    // The exit listener throws inside shouldClose: the later window is still
    // told and the loop still ends.
    EXPECT_THROW(loop.shouldClose(5), std::runtime_error);
    EXPECT_TRUE(later->shouldClose);
    // The status was kept although shouldClose left by an exception, and loop() then releases the
    // application as after a normal run.
    EXPECT_EQ(loop.loop(), 5);
    EXPECT_EQ(app.use_count(), 1);
}

// A window that stayed registered after its close() threw would be closed again by the next pass,
// and throw again. The count of 1 shows that it was dropped the first time.
TEST_F(ofMainLoopTest, ThrowingCloseStillDropsTheWindow) {
    struct BadClose : ofTestWindow {
        void close() override {
            ofTestWindow::close();
            throw std::runtime_error("close failed");
        }
    };
    auto window = std::make_shared<BadClose>();
    loop.addWindow(window);
    window->shouldClose = true;
    EXPECT_THROW(loop.loopOnce(), std::runtime_error);
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_EQ(window->closes, 1);
}

TEST_F(ofMainLoopTest, WindowThatOutlivesItsLoopNoLongerReachesIt) {
    auto window = std::make_shared<ofTestWindow>();
    {
        ofMainLoop shortLived;
        shortLived.addWindow(window);
        EXPECT_EQ(window->events().keyPressed.size(), 1u);
    }
    // The loop's destructor must take its Escape listener off the window, or the key press below
    // would call into a destroyed loop.
    EXPECT_EQ(window->events().keyPressed.size(), 0u);
    window->events().notifyKeyPressed(OF_KEY_ESCAPE, 0, 0, 0);
}

// The exit listener asks for another close while the first request is still telling the windows. A
// window already flagged is not told again; otherwise the two would call each other without end.
TEST_F(ofMainLoopTest, CloseAskedAgainFromAnExitListenerTellsEachWindowOnce) {
    auto window = addWindow();
    struct ClosingApp : ofRecordingApp {
        ofMainLoop* loop = nullptr;
        void exit() override {
            ofRecordingApp::exit();
            loop->shouldClose(3);
        }
    };
    auto app = std::make_shared<ClosingApp>();
    app->loop = &loop;
    loop.run(window, app);
    app->calls.clear();
    loop.shouldClose(0);
    EXPECT_EQ(app->calls, (std::vector<std::string>{"exit"}));
    // The latest request names the status.
    EXPECT_EQ(loop.loop(), 3);
}

TEST_F(ofMainLoopTest, AttendedOrThrowingExitListenersDoNotEscapeTheEnd) {
    struct Listener {
        int calls = 0;
        // Returning true marks the event as attended, which stops its notification early. The loop
        // must still finish and return its status.
        bool attend() {
            ++calls;
            return true;
        }
        void fail() { throw std::runtime_error("exit listener failed"); }
    } listener;
    addWindow()->shouldClose = true;
    ofAddListener(loop.exitEvent, &listener, &Listener::attend, 0);
    EXPECT_EQ(loop.loop(), 0);
    EXPECT_EQ(listener.calls, 1);
    // The fixture's loop notifies exitEvent once more when it is destroyed, after this local
    // listener is gone.
    ofRemoveListener(loop.exitEvent, &listener, &Listener::attend, 0);

    ofTestLogCapture log;
    {
        // Leaving this scope runs the destructor, which notifies the failing listener. An
        // exception that got out of a destructor would end the process, so it has to be caught
        // there and logged.
        ofMainLoop shortLived;
        ofAddListener(shortLived.exitEvent, &listener, &Listener::fail, 0);
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
    EXPECT_EQ(log.entries()[0].message, "~ofMainLoop(): an exit listener threw: exit listener failed");
}
