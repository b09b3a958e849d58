/*
 * Drives an ofCoreEvents object through its notify calls and checks both what listeners received
 * and what the object's own key, pointer and frame queries report afterwards. The fixture binds a
 * Recorder to the events at priority 100, so a test notifies, reads the recorded entries and then
 * queries the object. Recorder copies the arguments into vectors, so they can still be read once
 * the notification is over. Tests that need a key listener which attends or throws build a second,
 * local ofCoreEvents, away from the fixture's recorder.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofEvents.h"

namespace {

// Tests compare whole vectors of these, so a missing, extra or reordered key event fails as well
// as a wrong value.
struct KeyRecord {
    int type, key, keycode, scancode;
    std::uint32_t codepoint;
    bool operator==(const KeyRecord& o) const {
        return type == o.type && key == o.key && keycode == o.keycode && scancode == o.scancode &&
               codepoint == o.codepoint;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyRecord's namespace;
// without it a failed comparison prints raw bytes.
void PrintTo(const KeyRecord& r, std::ostream* os) {
    *os << "{type " << r.type << ", key " << r.key << ", keycode " << r.keycode << ", scancode " << r.scancode
        << ", codepoint " << r.codepoint << "}";
}

// Records what every bound event delivered.
struct Recorder {
    // Presses and releases share this list and are told apart by type.
    std::vector<KeyRecord> keys;
    std::vector<ofMouseEventArgs> mice;
    // Setup, update, draw and exit all leave the same word here, so tests can count them but not
    // tell which one came.
    std::vector<std::string> calls;
    int resized = 0;

    void key(ofKeyEventArgs& a) { keys.push_back({a.type, a.key, a.keycode, a.scancode, a.codepoint}); }
    void mouse(ofMouseEventArgs& a) { mice.push_back(a); }
    void lifecycle(ofEventArgs&) { calls.push_back("lifecycle"); }
    void resize(ofResizeEventArgs& a) {
        ++resized;
        calls.push_back("resize " + std::to_string(a.width) + "x" + std::to_string(a.height));
    }
    // at(0) throws on an empty list, so a test that sends a drag to this listener has to put a
    // file in it first.
    void drag(ofDragInfo& a) { calls.push_back("drag " + a.files.at(0)); }
    // Returning true marks the event as attended, which keeps later listeners from being called.
    bool attend(ofKeyEventArgs& a) {
        keys.push_back({a.type, a.key, a.keycode, a.scancode, a.codepoint});
        return true;
    }
    void fail(ofMouseEventArgs&) { throw std::runtime_error("listener failed"); }
    // Records before it throws, so a test can count the deliveries that were made.
    void failKey(ofKeyEventArgs& a) {
        key(a);
        throw std::runtime_error("listener failed");
    }
};

class ofCoreEventsTest : public ::testing::Test {
protected:
    // Priority 100 leaves room on both sides: a listener added at 200 runs after the recorder, one
    // at 50 before it. Touch and message events stay unbound.
    void SetUp() override {
        ofAddListener(events.keyPressed, &rec, &Recorder::key, 100);
        ofAddListener(events.keyReleased, &rec, &Recorder::key, 100);
        // The braced list compiles because these seven events have one common type; the recorded
        // type field tells them apart later.
        for (auto* e : {&events.mouseMoved, &events.mouseDragged, &events.mousePressed, &events.mouseReleased,
                        &events.mouseScrolled, &events.mouseEntered, &events.mouseExited}) {
            ofAddListener(*e, &rec, &Recorder::mouse, 100);
        }
        for (auto* e : {&events.setup, &events.update, &events.draw, &events.exit}) {
            ofAddListener(*e, &rec, &Recorder::lifecycle, 100);
        }
        ofAddListener(events.windowResized, &rec, &Recorder::resize, 100);
        ofAddListener(events.dragEvent, &rec, &Recorder::drag, 100);
    }
    ofCoreEvents events;
    Recorder rec;
};

constexpr int P = ofKeyEventArgs::Pressed;
constexpr int R = ofKeyEventArgs::Released;

} // namespace

// An argument of -1 asks whether any key at all is held.
TEST_F(ofCoreEventsTest, StartsEmpty) {
    EXPECT_FALSE(events.getKeyPressed(-1));
    EXPECT_FALSE(events.getKeyPressed());
    EXPECT_FALSE(events.getMousePressed());
    EXPECT_EQ(events.getMouseX(), 0);
    EXPECT_EQ(events.getMouseY(), 0);
    EXPECT_EQ(events.getFrameNum(), 0u);
    EXPECT_FALSE(events.frameRateSet);
    EXPECT_EQ(events.targetRate, 0.f);
}

TEST_F(ofCoreEventsTest, SideModifierFiresGenericCodeFirst) {
    events.notifyKeyPressed(OF_KEY_LEFT_SHIFT, 50, 62, 0);
    // One physical press gives two events. The generic code 2304 comes first with its native
    // fields zeroed, then the side code 2305 with keycode 50 and scancode 62.
    EXPECT_EQ(rec.keys, (std::vector<KeyRecord>{{P, 2304, 0, 0, 0}, {P, 2305, 50, 62, 0}}));
    EXPECT_TRUE(events.getKeyPressed(OF_KEY_SHIFT));
    EXPECT_TRUE(events.getKeyPressed(OF_KEY_LEFT_SHIFT));
    EXPECT_TRUE(events.getKeyPressed(-1));

    rec.keys.clear();
    events.notifyKeyReleased(OF_KEY_LEFT_SHIFT, 50, 62, 0);
    EXPECT_EQ(rec.keys, (std::vector<KeyRecord>{{R, 2304, 0, 0, 0}, {R, 2305, 50, 62, 0}}));
    EXPECT_FALSE(events.getKeyPressed(OF_KEY_SHIFT));
    EXPECT_FALSE(events.getKeyPressed(OF_KEY_LEFT_SHIFT));
    EXPECT_FALSE(events.getKeyPressed(-1));
}

TEST_F(ofCoreEventsTest, EveryModifierMapsToItsGenericCode) {
    const struct {
        int left, right, generic;
    } table[] = {
        {OF_KEY_LEFT_CONTROL, OF_KEY_RIGHT_CONTROL, OF_KEY_CONTROL},
        {OF_KEY_LEFT_ALT, OF_KEY_RIGHT_ALT, OF_KEY_ALT},
        {OF_KEY_LEFT_SHIFT, OF_KEY_RIGHT_SHIFT, OF_KEY_SHIFT},
        {OF_KEY_LEFT_SUPER, OF_KEY_RIGHT_SUPER, OF_KEY_SUPER},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.generic);
        for (int side : {row.left, row.right}) {
            rec.keys.clear();
            events.notifyKeyPressed(side, 1, 2, 0);
            // Must be an ASSERT: the next lines index entries 0 and 1 and would read past the end
            // of a shorter list.
            ASSERT_EQ(rec.keys.size(), 2u);
            EXPECT_EQ(rec.keys[0].key, row.generic);
            EXPECT_EQ(rec.keys[1].key, side);
            // Releasing inside the loop leaves nothing held for the next side, and lets the check
            // after the loop show that all eight keys were cleared.
            events.notifyKeyReleased(side, 1, 2, 0);
        }
    }
    EXPECT_FALSE(events.getKeyPressed(-1));
}

// Sides are not counted. With both shifts down the set holds generic, left and right; releasing
// the right one takes out right and generic, so the generic query says no while the left side is
// still held.
TEST_F(ofCoreEventsTest, ReleasingOneSideClearsTheGenericCode) {
    events.notifyKeyPressed(OF_KEY_LEFT_SHIFT, 0, 0, 0);
    events.notifyKeyPressed(OF_KEY_RIGHT_SHIFT, 0, 0, 0);
    events.notifyKeyReleased(OF_KEY_RIGHT_SHIFT, 0, 0, 0);
    EXPECT_FALSE(events.getKeyPressed(OF_KEY_SHIFT));
    EXPECT_TRUE(events.getKeyPressed(OF_KEY_LEFT_SHIFT));
    EXPECT_FALSE(events.getKeyPressed(OF_KEY_RIGHT_SHIFT));
}

// A repeated press is delivered again but held once, so a single release is enough to empty the
// set. Here the press count reaches 2 while the key remains one entry.
TEST_F(ofCoreEventsTest, CharacterKeyFiresOnceAndRepeatKeepsTheSet) {
    events.notifyKeyPressed('a', 38, 38, 97);
    EXPECT_EQ(rec.keys, (std::vector<KeyRecord>{{P, 97, 38, 38, 97}}));
    events.notifyKeyPressed('a', 38, 38, 97);
    EXPECT_EQ(rec.keys.size(), 2u);
    EXPECT_TRUE(events.getKeyPressed('a'));
    events.notifyKeyReleased('a', 38, 38, 97);
    events.notifyKeyReleased('a', 38, 38, 97); // not held: not an error
    EXPECT_FALSE(events.getKeyPressed(-1));
    EXPECT_EQ(rec.keys.back(), (KeyRecord{R, 97, 38, 38, 97}));
}

TEST_F(ofCoreEventsTest, AttendedModifierStillDeliversTheSideCode) {
    ofCoreEvents e;
    Recorder stopper;
    // At priority 50 the stopper runs before the recorder at 100 and attends both the generic and
    // the side event. It therefore sees two keys and the recorder none, while the notify call
    // itself does not throw and both codes are still marked as held.
    e.keyPressed.add(&stopper, &Recorder::attend, 50);
    e.keyPressed.add(&rec, &Recorder::key, 100);
    EXPECT_NO_THROW(e.notifyKeyPressed(OF_KEY_LEFT_ALT, 0, 0, 0));
    EXPECT_EQ(stopper.keys.size(), 2u);
    EXPECT_TRUE(rec.keys.empty());
    EXPECT_TRUE(e.getKeyPressed(OF_KEY_ALT));
    EXPECT_TRUE(e.getKeyPressed(OF_KEY_LEFT_ALT));
}

// Each of these calls first shifts the current position into the previous one. After the move to
// 3,4 and the press at 10,20 the previous position is 3,4; after the drag to 12,22 and the release
// at 14,24 its x is 12.
TEST_F(ofCoreEventsTest, PointerNotificationsTrackPositionAndButtons) {
    events.notifyMouseMoved(3, 4);
    events.notifyMousePressed(10, 20, 0);
    EXPECT_EQ(events.previousMouseX, 3);
    EXPECT_EQ(events.previousMouseY, 4);
    EXPECT_EQ(events.getMouseX(), 10);
    EXPECT_EQ(events.getMouseY(), 20);
    EXPECT_TRUE(events.getMousePressed(OF_MOUSE_BUTTON_LEFT));
    // A reference into the vector, valid only until the next recorded mouse event may reallocate
    // it; the checks below finish before the drag is sent.
    const ofMouseEventArgs& pressed = rec.mice.back();
    EXPECT_EQ(pressed.x, 10.f);
    EXPECT_EQ(pressed.y, 20.f);
    EXPECT_EQ(pressed.type, ofMouseEventArgs::Pressed);
    EXPECT_EQ(pressed.button, 0);
    EXPECT_EQ(pressed.scrollX, 0.f);
    EXPECT_EQ(pressed.scrollY, 0.f);

    events.notifyMouseDragged(12, 22, 0);
    EXPECT_EQ(rec.mice.back().type, ofMouseEventArgs::Dragged);
    EXPECT_TRUE(events.getMousePressed(0));
    events.notifyMouseReleased(14, 24, 0);
    EXPECT_FALSE(events.getMousePressed(-1));
    EXPECT_EQ(events.previousMouseX, 12);
    EXPECT_EQ(events.getMouseX(), 14);
    EXPECT_EQ(rec.mice.back().type, ofMouseEventArgs::Released);
}

// Scroll, enter and exit hand their own coordinates to listeners without storing them: the scroll
// event carries x 5 while getMouseX stays 7. The previous x is still the initial 0, since the
// single move is the only call that shifted it.
TEST_F(ofCoreEventsTest, ScrollEnterAndExitLeaveThePositionAlone) {
    events.notifyMouseMoved(7, 8);
    events.notifyMouseScrolled(5, 6, 0.f, -1.5f);
    EXPECT_EQ(rec.mice.back().type, ofMouseEventArgs::Scrolled);
    EXPECT_EQ(rec.mice.back().x, 5.f);
    EXPECT_EQ(rec.mice.back().scrollY, -1.5f);
    events.notifyMouseEntered(1, 1);
    EXPECT_EQ(rec.mice.back().type, ofMouseEventArgs::Entered);
    events.notifyMouseExited(2, 2);
    EXPECT_EQ(rec.mice.back().type, ofMouseEventArgs::Exited);
    EXPECT_EQ(events.getMouseX(), 7);
    EXPECT_EQ(events.getMouseY(), 8);
    EXPECT_EQ(events.previousMouseX, 0);
}

TEST_F(ofCoreEventsTest, ListenerExceptionPassesAfterStateChanged) {
    // Runs after the recorder at 100. The position and button must be updated even though this
    // throws out of notifyMousePressed.
    ofAddListener(events.mousePressed, &rec, &Recorder::fail, 200);
    EXPECT_THROW(events.notifyMousePressed(30, 40, 2), std::runtime_error);
    EXPECT_EQ(events.getMouseX(), 30);
    EXPECT_TRUE(events.getMousePressed(2));

    // A throw at the generic code of a modifier still records the side code.
    ofCoreEvents e;
    Recorder failing;
    // failKey throws on the generic code, so the side code never reaches a listener, yet both
    // codes must enter the set on press and leave it on release. Otherwise a key would stay stuck
    // as held after a failing listener.
    e.keyPressed.add(&failing, &Recorder::failKey, 100);
    e.keyReleased.add(&failing, &Recorder::failKey, 100);
    EXPECT_THROW(e.notifyKeyPressed(OF_KEY_LEFT_CONTROL, 0, 0, 0), std::runtime_error);
    EXPECT_TRUE(e.getKeyPressed(OF_KEY_CONTROL));
    EXPECT_TRUE(e.getKeyPressed(OF_KEY_LEFT_CONTROL));
    EXPECT_THROW(e.notifyKeyReleased(OF_KEY_LEFT_CONTROL, 0, 0, 0), std::runtime_error);
    EXPECT_FALSE(e.getKeyPressed(-1));
    EXPECT_EQ(failing.keys.size(), 2u); // only the generic codes were delivered
}

// Disabling silences listeners but not bookkeeping: the single notifyDraw still takes the frame
// number to 1 and the key press is still remembered. Resize is the one event that gets through.
TEST_F(ofCoreEventsTest, DisableLeavesOnlyResizeButFramesStillCount) {
    events.disable();
    events.notifySetup();
    events.notifyUpdate();
    events.notifyDraw();
    events.notifyExit();
    events.notifyKeyPressed('x', 0, 0, 'x');
    events.notifyMouseMoved(1, 2);
    ofDragInfo info;
    info.files = {"a.txt"};
    events.notifyDragEvent(info);
    events.notifyWindowResized(640, 480);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"resize 640x480"}));
    EXPECT_TRUE(rec.keys.empty());
    EXPECT_TRUE(rec.mice.empty());
    EXPECT_EQ(events.getFrameNum(), 1u);
    // State is still kept, only listeners are silent.
    EXPECT_TRUE(events.getKeyPressed('x'));

    // Enabled again, every event reaches its listeners.
    events.enable();
    events.notifySetup();
    events.notifyKeyReleased('x', 0, 0, 'x');
    // The earlier resize entry plus the one from notifySetup; the silenced calls were dropped, not
    // queued for later.
    EXPECT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.keys.size(), 1u);
}

// Named one by one here, so an event missing from forEachEvent shows.
TEST_F(ofCoreEventsTest, ForEachEventVisitsAllTwentyOneAndDisableSkipsOnlyResize) {
    // Addresses in a set count an event once however often it is visited, so 21 means 21 different
    // objects.
    std::set<const void*> visited;
    // The callback has to be generic because the events differ in argument type.
    events.forEachEvent([&](auto& event) { visited.insert(&event); });
    EXPECT_EQ(visited.size(), 21u);

    // Braces evaluate the pack from left to right, so an index in a failed comparison matches the
    // position in the argument list below.
    const auto enabled = [](const auto&... event) { return std::vector<bool>{event.isEnabled()...}; };
    const auto allButResize = [&] {
        // Twenty events are listed here; windowResized is checked separately and makes up the
        // twenty-first.
        ofCoreEvents& e = events;
        return enabled(e.setup, e.update, e.draw, e.exit, e.keyPressed, e.keyReleased, e.mouseMoved,
                       e.mouseDragged, e.mousePressed, e.mouseReleased, e.mouseScrolled, e.mouseEntered,
                       e.mouseExited, e.touchDown, e.touchUp, e.touchMoved, e.touchDoubleTap,
                       e.touchCancelled, e.messageEvent, e.dragEvent);
    };
    events.disable();
    EXPECT_EQ(allButResize(), std::vector<bool>(20, false));
    EXPECT_TRUE(events.windowResized.isEnabled());
    events.enable();
    EXPECT_EQ(allButResize(), std::vector<bool>(20, true));
}

TEST_F(ofCoreEventsTest, DrawCountsTheFrameAfterTheEvent) {
    std::vector<std::uint64_t> seen;
    // A local class cannot use the test's local variables, so it is given pointers to the events
    // and to the result list.
    struct Reader {
        ofCoreEvents* events;
        std::vector<std::uint64_t>* seen;
        void draw(ofEventArgs&) { seen->push_back(events->getFrameNum()); }
    } reader{&events, &seen};
    ofAddListener(events.draw, &reader, &Reader::draw, 100);
    events.notifyUpdate();
    events.notifyDraw();
    events.notifyDraw();
    // The first draw listener call still sees frame 0 and the second sees 1; the counter reaches 2
    // only once the second draw event has been delivered. The update before them does not change
    // it.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(events.getFrameNum(), 2u);
}

TEST_F(ofCoreEventsTest, ResizeAndDragCarryTheirValues) {
    events.notifyWindowResized(800, 600);
    ofDragInfo info;
    // Filled before the call because the recorder reads entry 0.
    info.files = {"photos/x.png"};
    info.position = ofVec3f(4.f, 5.f, 0.f);
    events.notifyDragEvent(info);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"resize 800x600", "drag photos/x.png"}));
}
