/*
 * Checks that parameter groups can be written to JSON, read back and stored as preset files.
 * Sketch supplies a group with known defaults and sketchJson the document those defaults must
 * produce; the tests edit copies of that document and load them into a Sketch. Loading is all or
 * nothing: a wrong value leaves the parameters as they were, calls no listener and logs one error
 * that names where the value sits. Log captures are opened just before the calls under test so
 * that only their messages are counted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "ofParameterJson.h"
#include "ofTestLogChannel.h"

namespace {

// A sketch's parameters: every type, one nested group.
struct Sketch {
    ofParameter<float> radius{"radius", 10.f, 1.f, 100.f};
    ofParameter<int> count{"count", 5, 1, 50};
    ofParameter<bool> fill{"fill", true};
    ofParameter<std::string> title{"title", "circles"};
    ofParameter<ofColor> colour{"colour", ofColor(200, 100, 50, 255)};
    ofParameter<ofFloatColor> tint{"tint", ofFloatColor(0.25f, 0.5f, 0.75f, 1.f)};
    ofParameter<ofVec2f> offset{"offset", ofVec2f(1.f, 2.f)};
    ofParameter<ofVec3f> axis{"axis", ofVec3f(0.f, 0.f, 1.f)};
    ofParameter<void> reset{"reset"};
    // Members are initialised in declaration order, so this group must stay below fill, colour and
    // tint, which its constructor receives.
    ofParameterGroup style{"style", fill, colour, tint};
    ofParameterGroup group{"sketch"};

    // The group refers to the same parameters as the members, which is why loading through group
    // shows up in radius or count.
    Sketch() { group.add(radius, count, title, offset, axis, reset, style); }
};

// Must be kept in step with the defaults in Sketch. Key order is irrelevant to the comparison.
const ofJson sketchJson = ofJson::parse(R"({"sketch": {
    "radius": 10.0, "count": 5, "title": "circles", "offset": [1.0, 2.0], "axis": [0.0, 0.0, 1.0],
    "style": {"fill": true, "colour": [200, 100, 50, 255], "tint": [0.25, 0.5, 0.75, 1.0]}}})");

} // namespace

TEST(ofParameterJsonTest, SerializesEveryTypeAndNestedGroups) {
    Sketch s;
    ofJson json;
    ASSERT_TRUE(ofSerialize(json, s.group));
    EXPECT_EQ(json, sketchJson);
    EXPECT_FALSE(json["sketch"].contains("reset")); // buttons have no value

    // A default-constructed ofJson is null, and serializing turns it into an object keyed by the
    // parameter's name.
    ofJson single;
    ofSerialize(single, s.radius);
    EXPECT_EQ(single, (ofJson{{"radius", 10.0}}));

    ofTestLogCapture log;
    // Any other existing value is refused rather than overwritten: the 3 survives and one error is
    // logged.
    ofJson notAnObject = 3;
    EXPECT_FALSE(ofSerialize(notAnObject, s.radius));
    EXPECT_EQ(notAnObject, 3);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "ofSerialize(): cannot write \"radius\" into a JSON number, only into an object");
}

TEST(ofParameterJsonTest, DeserializesIntoTheSameParametersAndTellsTheirListeners) {
    Sketch s;
    ofJson json = sketchJson;
    json["sketch"]["radius"] = 42.5;
    json["sketch"]["count"] = 7.0;                 // an integral number written as a float
    json["sketch"]["style"]["colour"] = {1, 2, 3}; // alpha may be left out
    json["sketch"]["style"].erase("tint");         // absent: kept
    json["sketch"]["unknown"] = "ignored";
    int heard = 0;
    // The returned handle owns the subscription, so l has to stay in scope until the load is done.
    auto l = s.radius.newListener([&](float& v) {
        EXPECT_FLOAT_EQ(v, 42.5f);
        ++heard;
    });
    ofTestLogCapture log;
    ASSERT_TRUE(ofDeserialize(json, s.group));
    // Missing and unknown keys are both tolerated silently, so presets stay loadable when a sketch
    // gains or loses parameters.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FLOAT_EQ(s.radius.get(), 42.5f);
    EXPECT_EQ(s.count.get(), 7);
    EXPECT_EQ(s.colour.get(), ofColor(1, 2, 3, 255));
    EXPECT_EQ(s.tint.get(), ofFloatColor(0.25f, 0.5f, 0.75f, 1.f));
    EXPECT_EQ(heard, 1);

    // What was saved loads back to the same values into a fresh set.
    Sketch fresh;
    // Comparing the two serialized forms covers all stored values at once. The fresh set starts
    // with radius 10 and count 5, so 42.5 and 7 can only have come from the saved document.
    ofJson saved;
    ofSerialize(saved, s.group);
    ASSERT_TRUE(ofDeserialize(saved, fresh.group));
    ofJson again;
    ofSerialize(again, fresh.group);
    EXPECT_EQ(again, saved);
}

TEST(ofParameterJsonTest, AWrongValueLogsItsKeyPathAndChangesNothing) {
    // The pointer says which value of the good document to replace, and the error is the middle
    // part of the expected message.
    struct Case {
        const char* pointer;
        ofJson value;
        std::string error;
    };
    // The reported path is as deep as the fault: a wrong array length is reported at the array, as
    // for offset, but a bad element at its index, as in colour/2, where 300 exceeds a channel's
    // 255. 5000000000 is integral but too large for an int.
    const Case cases[] = {
        {"/sketch/radius", "big", "at /sketch/radius: expected a number, found string"},
        {"/sketch/radius", 1e300, "at /sketch/radius: number 1e+300 out of range"},
        {"/sketch/count", 2.5, "at /sketch/count: expected an integer, found 2.5"},
        {"/sketch/count", 5000000000LL, "at /sketch/count: integer 5000000000 out of range"},
        {"/sketch/title", 3, "at /sketch/title: expected a string, found number"},
        {"/sketch/offset", {1}, "at /sketch/offset: expected an array of 2 numbers, found [1]"},
        {"/sketch/axis/1", "x", "at /sketch/axis/1: expected a number, found string"},
        {"/sketch/style", true, "at /sketch/style: expected an object, found boolean"},
        {"/sketch/style/fill", 1, "at /sketch/style/fill: expected true or false, found number"},
        {"/sketch/style/colour", {1, 2, 300}, "at /sketch/style/colour/2: number 300 out of range"},
        {"/sketch/style/tint", "red",
         "at /sketch/style/tint: expected an array of 3 or 4 numbers, found string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        Sketch s;
        ofJson json = sketchJson;
        json["sketch"]["radius"] = 99.0; // read before the wrong value, still not applied
        // In the two radius rows this overwrites the 99 just set; in the others both changes are
        // present.
        json[ofJson::json_pointer(c.pointer)] = c.value;
        int heard = 0;
        auto l = s.radius.newListener([&](float&) { ++heard; });
        ofTestLogCapture log;
        EXPECT_FALSE(ofDeserialize(json, s.group));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].message, "ofDeserialize(): " + c.error + "; no parameter changed");
        // Still the default and not 99, so values are applied only after the whole document has
        // been accepted.
        EXPECT_FLOAT_EQ(s.radius.get(), 10.f);
        EXPECT_EQ(heard, 0);
    }
}

TEST(ofParameterJsonTest, PresetFilesRoundTripAndReportTheFile) {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ofParameterJsonTest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";

    Sketch s;
    s.radius = 33.f;
    s.colour = ofColor::blue;
    ASSERT_TRUE(ofSavePreset(dir + "preset.json", s.group));
    Sketch loaded;
    ASSERT_TRUE(ofLoadPreset(dir + "preset.json", loaded.group));
    EXPECT_FLOAT_EQ(loaded.radius.get(), 33.f);
    EXPECT_EQ(loaded.colour.get(), ofColor::blue);

    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the loads below.
    std::ofstream(dir + "wrong.json") << R"({"sketch": {"count": "many"}})";
    std::ofstream(dir + "array.json") << "[1, 2]";
    std::ofstream(dir + "broken.json") << R"({"sketch": )";
    // The prefix shows which stage failed: ofLoadJson for a file that can't be opened or parsed,
    // ofLoadPreset for valid JSON that doesn't fit the group. The broken text is 11 bytes long, so
    // the parser reports byte 12, where the input ends.
    const std::pair<const char*, std::string> cases[] = {
        {"wrong.json", "ofLoadPreset(): \"" + dir +
                           "wrong.json\" at /sketch/count: expected an integer, found string; "
                           "no parameter changed"},
        {"array.json",
         "ofLoadPreset(): \"" + dir + "array.json\" holds a JSON array, expected an object with \"sketch\""},
        {"broken.json", "ofLoadJson(): \"" + dir + "broken.json\" is not JSON (byte 12)"},
        {"missing.json", "ofLoadJson(): couldn't open \"" + dir + "missing.json\""},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        ofTestLogCapture log;
        EXPECT_FALSE(ofLoadPreset(dir + file, loaded.group));
        ASSERT_EQ(log.entries().size(), 1u);
        // Only the start is compared, which allows further detail after the expected text.
        EXPECT_EQ(log.entries()[0].message.substr(0, message.size()), message);
        // The same loaded set is reused for all four files, so count still being 5 shows that none
        // of them altered it.
        EXPECT_EQ(loaded.count.get(), 5);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
