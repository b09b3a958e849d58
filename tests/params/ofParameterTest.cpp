/*
 * Drives parameters and groups through their public calls and checks that a write made by one
 * route shows up by another. Copies of a parameter share one value and one set of listeners, and
 * copies of a group share one list of children, so a test often changes one handle and reads a
 * second. A listener from newListener lasts as long as the object returned, while addListener is
 * undone by removeListener with the same object and method. Failed look-ups and adds are run under
 * a log capture, which shows their one error while the group stays as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofParameterGroup.h"
#include "ofTestLogChannel.h"

namespace {

// Target for method listeners. seen keeps the values in the order they arrive, so a listener
// registered twice would show as a repeated entry.
struct Counter {
    std::vector<float> seen;
    int presses = 0;
    void onChange(float& v) { seen.push_back(v); }
    void onPress() { ++presses; }
};

} // namespace

TEST(ofParameterTest, SetNamesRangesAndValues) {
    ofParameter<float> radius;
    radius.set("radius", 5.f, 1.f, 100.f);
    EXPECT_EQ(radius.getName(), "radius");
    EXPECT_FLOAT_EQ(radius.get(), 5.f);
    EXPECT_FLOAT_EQ(radius.getMin(), 1.f);
    EXPECT_FLOAT_EQ(radius.getMax(), 100.f);
    radius = 7.5f;
    // Binding to a const float& uses the parameter's implicit conversion, so the value is read
    // here without get().
    const float& v = radius;
    EXPECT_FLOAT_EQ(v, 7.5f);

    ofParameter<int> count("count", 3);
    // With no range given, the limits come from the value's type: for an int, all that an int can
    // hold.
    EXPECT_EQ(count.getMin(), std::numeric_limits<int>::lowest());
    EXPECT_EQ(count.getMax(), std::numeric_limits<int>::max());

    ofParameter<ofColor> colour("colour", ofColor(10, 20, 30));
    EXPECT_EQ(colour.getMin(), ofColor(0, 0, 0, 0));
    // The default colour range is set per channel, alpha included: 0 to 255 for ofColor, 0 to 1
    // for ofFloatColor.
    EXPECT_EQ(colour.getMax(), ofColor(255, 255, 255, 255));
    ofParameter<ofFloatColor> tint("tint", ofFloatColor(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(tint.getMax(), ofFloatColor(1.f, 1.f, 1.f, 1.f));

    ofParameter<std::string> label("label", "hello");
    label = "world";
    EXPECT_EQ(label.get(), "world");
    // The arrow reaches the members of the value itself, here std::string::size().
    EXPECT_EQ(label->size(), 5u);
}

TEST(ofParameterTest, CopiesShareTheValueAndTheListeners) {
    ofParameter<ofVec2f> a("offset", ofVec2f(1.f, 2.f));
    int calls = 0;
    auto listener = a.newListener([&](ofVec2f&) { ++calls; });
    ofParameter<ofVec2f> b = a;
    // Assigning a plain value writes into the shared state, so the listener registered on a before
    // b existed counts this change.
    b = ofVec2f(3.f, 4.f);
    EXPECT_EQ(a.get(), ofVec2f(3.f, 4.f));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(a.isReferenceTo(b));

    ofParameter<ofVec2f> c("other", ofVec2f());
    EXPECT_FALSE(a.isReferenceTo(c));
    c = a; // assigning a parameter makes a handle of it
    EXPECT_TRUE(c.isReferenceTo(a));
    // The name is part of what is shared: c gives up "other" and answers to the name of a.
    EXPECT_EQ(c.getName(), "offset");
}

TEST(ofParameterTest, ListenersRunOncePerChangeWithTheNewValueInPriorityOrder) {
    ofParameter<float> p("p", 0.f, 0.f, 1.f);
    std::string order;
    std::vector<float> values;
    auto late = p.newListener([&](float& v) {
        order += 'L';
        values.push_back(v);
    });
    // Registered second but runs first, because of its priority; each change therefore appends
    // "EL" and not "LE".
    auto early = p.newListener([&](float&) { order += 'E'; }, OF_EVENT_PRIORITY_APP);
    p = 0.25f;
    p = 0.25f; // no change
    p.set(0.5f);
    // The steps 0 to 0.25 and 0.25 to 0.5 add "EL" each; the repeated 0.25 adds nothing.
    EXPECT_EQ(order, "ELEL");
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
    p.notify(); // asked for explicitly: runs even without a change
    EXPECT_EQ(order, "ELELEL");
}

TEST(ofParameterTest, ListenerStopsWhenDestroyedOrUnsubscribedAndMayOutliveTheParameter) {
    int calls = 0;
    // Declared outside the block so that it is still alive after p has been destroyed.
    ofEventListener kept;
    {
        ofParameter<int> p("n", 0);
        {
            // Unsubscribes at the closing brace, which is why p = 2 leaves calls at 1.
            auto scoped = p.newListener([&](int&) { ++calls; });
            p = 1;
            EXPECT_EQ(p.getNumListeners(), 1u);
        }
        p = 2;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(p.getNumListeners(), 0u);

        kept = p.newListener([&](int&) { ++calls; });
        // The move hands over the subscription: kept no longer listens, while moved still counts
        // the change to 3.
        ofEventListener moved = std::move(kept);
        EXPECT_FALSE(kept.isListening());
        p = 3;
        EXPECT_EQ(calls, 2);
        moved.unsubscribe();
        p = 4;
        EXPECT_EQ(calls, 2);
        // The moved-from listener can be given a new subscription, and this one is still held when
        // p goes at the end of the block.
        kept = p.newListener([&](int&) { ++calls; });
    }
    // The parameter is gone; its listener leaves quietly.
    kept.unsubscribe();
    EXPECT_FALSE(kept.isListening());
}

TEST(ofParameterTest, ValuesWithoutEqualityChangeAtEverySet) {
    // Has no operator==, so the parameter cannot tell that a new value equals the old one.
    struct Opaque {
        int v = 0;
    };
    ofParameter<Opaque> p("opaque", Opaque{});
    int calls = 0;
    auto l = p.newListener([&](Opaque& o) { calls += o.v; });
    p = Opaque{2};
    p = Opaque{2};
    // Two sets of 2 add up to 4; had the second been taken for no change, the sum would be 2.
    EXPECT_EQ(calls, 4);
}

TEST(ofParameterTest, MethodListenersAddAndRemoveOnce) {
    Counter counter;
    ofParameter<float> p("p", 0.f);
    p.addListener(&counter, &Counter::onChange);
    p.addListener(&counter, &Counter::onChange); // not twice
    p = 1.f;
    p.removeListener(&counter, &Counter::onChange);
    p = 2.f;
    // A double registration would give {1, 1}, and a removal that did nothing would add a 2 at the
    // end.
    EXPECT_EQ(counter.seen, (std::vector<float>{1.f}));

    // A void parameter has no value to pass on: its listeners take no argument and run at
    // trigger().
    ofParameter<void> button("reset");
    button.addListener(&counter, &Counter::onPress);
    button.trigger();
    button.trigger();
    button.removeListener(&counter, &Counter::onPress);
    button.trigger();
    EXPECT_EQ(counter.presses, 2);
    EXPECT_EQ(button.getName(), "reset");

    int lambdaPresses = 0;
    auto l = button.newListener([&] { ++lambdaPresses; });
    button.trigger();
    EXPECT_EQ(lambdaPresses, 1);
}

TEST(ofParameterTest, GroupGettersReturnTheParameterItself) {
    ofParameter<float> radius("radius", 1.f, 0.f, 10.f);
    ofParameter<int> count("count", 3, 1, 9);
    ofParameter<bool> fill("fill", true);
    ofParameter<ofColor> colour("colour", ofColor::red);
    ofParameter<std::string> title("title", "t");
    ofParameter<void> reset("reset");
    ofParameterGroup inner("inner", fill, colour);
    ofParameterGroup group("sketch");
    group.add(radius, count, title, reset, inner);

    EXPECT_EQ(group.size(), 5u); // direct children only
    EXPECT_TRUE(group.contains("inner"));
    EXPECT_FALSE(group.contains("fill"));
    // Positions count from 0 in the order of adding, so the third child is at 2.
    EXPECT_EQ(group.getPosition("title"), 2);

    group.getFloat("radius") = 4.f;
    EXPECT_FLOAT_EQ(radius.get(), 4.f);
    EXPECT_TRUE(group.getFloat("radius").isReferenceTo(radius));
    // Any copied handle would pass isReferenceTo(), so the addresses are compared to show that
    // both calls return the same object.
    EXPECT_EQ(&group.getFloat("radius"), &group.getFloat("radius"));
    EXPECT_EQ(group.getInt("count").getMax(), 9);
    EXPECT_EQ(group.getString("title").get(), "t");
    EXPECT_TRUE(group.getGroup("inner").getBool("fill").get());
    group.getGroup("inner").getColor("colour") = ofColor::blue;
    EXPECT_EQ(colour.get(), ofColor::blue);

    // The group is a handle: a copy sees what is added later.
    ofParameterGroup copy = group;
    // The temporary is gone after this statement; the group's own handle keeps the parameter
    // alive.
    group.add(ofParameter<float>("late", 0.f));
    EXPECT_EQ(copy.size(), 6u);
    EXPECT_TRUE(copy.get("late").is<float>());
    EXPECT_TRUE(copy.get("inner").isGroup());

    std::vector<std::string> names;
    // Iteration yields pointer-like children in the order they were added, with a nested group as
    // a single entry.
    for (const auto& p : group) {
        names.push_back(p->getName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"radius", "count", "title", "reset", "inner", "late"}));
    EXPECT_TRUE(group.remove("late"));
    EXPECT_FALSE(group.remove("late"));
    EXPECT_EQ(copy.size(), 5u);
}

TEST(ofParameterTest, BadLookupsAndAddsLogOneErrorAndKeepTheGroup) {
    ofParameterGroup group("g");
    ofParameter<float> a("a", 1.f);
    group.add(a);

    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing name", [&] { group.getFloat("nope") = 5.f; },
         "get(): group \"g\" has no float named \"nope\""},
        {"wrong type", [&] { group.getInt("a"); }, "get(): group \"g\" has no int named \"a\""},
        {"not a group", [&] { group.getGroup("a"); }, "get(): group \"g\" has no group named \"a\""},
        {"index", [&] { group.get(std::size_t{3}); },
         "get(): index 3 out of range, group \"g\" has 1 children"},
        {"duplicate", [&] { group.add(ofParameter<int>("a", 2)); },
         "add(): group \"g\" already has a parameter named \"a\""},
        {"itself", [&] { group.add(group); },
         "add(): group \"g\" holds group \"g\", adding it would make a cycle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that entries() holds only what this one call logged.
        ofTestLogCapture log;
        c.call();
        // Fatal on purpose: with no entry logged, the entries()[0] below would read past the end.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].module, "ofParameterGroup");
        EXPECT_EQ(log.entries()[0].message, c.message);
    }
    EXPECT_EQ(group.size(), 1u);
    // The 5 assigned through the failed look-up of "nope" did not reach the one real float.
    EXPECT_FLOAT_EQ(a.get(), 1.f);
    // The stand-in starts afresh: what one failed look-up wrote is not seen by the next.
    {
        ofTestLogCapture log;
        EXPECT_FLOAT_EQ(group.getFloat("nope").get(), 0.f);
    }

    // A deeper cycle: outer holds inner, so inner cannot take outer.
    ofParameterGroup outer("outer");
    ofParameterGroup inner("inner");
    outer.add(inner);
    // Starts after the permitted add, so the single entry counted below belongs to the refused
    // one.
    ofTestLogCapture log;
    inner.add(outer);
    EXPECT_EQ(inner.size(), 0u);
    EXPECT_EQ(log.entries().size(), 1u);
}
