// Presets from arbitrary bytes: a preset that loads must save and load back to itself, and one
// that is refused must leave every parameter as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "ofParameterJson.h"

namespace {

struct Sketch {
    ofParameter<float> radius{"radius", 10.f, 1.f, 100.f};
    ofParameter<int> count{"count", 5, 1, 50};
    ofParameter<bool> fill{"fill", true};
    ofParameter<std::string> title{"title", "circles"};
    ofParameter<ofColor> colour{"colour", ofColor(200, 100, 50)};
    ofParameter<ofFloatColor> tint{"tint", ofFloatColor(0.25f, 0.5f, 0.75f)};
    ofParameter<ofVec2f> offset{"offset", ofVec2f(1.f, 2.f)};
    ofParameter<ofVec3f> axis{"axis", ofVec3f(0.f, 0.f, 1.f)};
    ofParameter<void> reset{"reset"};
    ofParameterGroup inner{"inner", fill, colour, tint};
    ofParameterGroup group{"parameters"};
    Sketch() { group.add(radius, count, title, offset, axis, reset, inner); }
};

ofJson saved(const ofAbstractParameter& p) {
    ofJson json;
    ofSerialize(json, p);
    return json;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ofSetLogLevel(OF_LOG_SILENT), true);
    (void)quiet;
    const ofJson json = ofJson::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    Sketch s;
    const ofJson before = saved(s.group);
    if (!ofDeserialize(json, s.group)) {
        if (saved(s.group) != before) __builtin_trap();
        return 0;
    }
    // Strings that are not UTF-8 load but cannot be written: the save refuses them.
    ofJson after;
    try {
        after = saved(s.group);
        (void)after.dump();
    } catch (const ofJson::exception&) {
        return 0;
    }
    Sketch again;
    if (!ofDeserialize(after, again.group) || saved(again.group) != after) __builtin_trap();
    return 0;
}
