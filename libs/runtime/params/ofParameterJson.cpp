/*
 * Turns parameters and nested groups into JSON objects keyed by name, and back. Writing walks the
 * tree and adds one member per parameter that has a JSON form. Reading takes two passes: Reader
 * checks the whole tree against the JSON and queues one assignment per value found, and the queue
 * runs only if nothing failed, so bad input leaves the parameters as they were. The preset
 * functions wrap the same two paths around a file.
 */
#include "ofParameterJson.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "ofFileUtils.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofParameterJson";

using Apply = std::function<void()>;

ofJson colorJson(const ofColor& c) {
    return ofJson::array({c.r, c.g, c.b, c.a});
}
ofJson colorJson(const ofFloatColor& c) {
    return ofJson::array({c.r, c.g, c.b, c.a});
}

// The value's JSON, or false for a type that has none.
bool valueJson(const ofAbstractParameter& p, ofJson& out) {
    if (p.is<float>()) {
        out = p.cast<float>().get();
    } else if (p.is<int>()) {
        out = p.cast<int>().get();
    } else if (p.is<bool>()) {
        out = p.cast<bool>().get();
    } else if (p.is<std::string>()) {
        out = p.cast<std::string>().get();
    } else if (p.is<ofColor>()) {
        out = colorJson(p.cast<ofColor>().get());
    } else if (p.is<ofFloatColor>()) {
        out = colorJson(p.cast<ofFloatColor>().get());
    } else if (p.is<ofVec2f>()) {
        const ofVec2f& v = p.cast<ofVec2f>().get();
        out = ofJson::array({v.x, v.y});
    } else if (p.is<ofVec3f>()) {
        const ofVec3f& v = p.cast<ofVec3f>().get();
        out = ofJson::array({v.x, v.y, v.z});
    } else {
        return false;
    }
    return true;
}

// Writes p as a member of json, replacing a member of the same name and leaving the others alone.
// A group becomes a nested object, so group "a" holding float "b" gives {"a": {"b": 0.5}}.
// Parameters that cannot be written are skipped and do not count as a failure.
bool serialize(ofJson& json, const ofAbstractParameter& p) {
    if (p.isGroup()) {
        ofJson children = ofJson::object();
        for (const auto& child : p.castGroup()) {
            serialize(children, *child);
        }
        json[p.getName()] = std::move(children);
        return true;
    }
    // A button has no value to save, so it is passed over without the warning below.
    if (p.is<void>()) {
        return true;
    }
    ofJson value;
    if (!valueJson(p, value)) {
        ofLogWarning(moduleName) << "ofSerialize(): parameter \"" << p.getName()
                                 << "\" has a type without a JSON form";
        return true;
    }
    json[p.getName()] = std::move(value);
    return true;
}

const char* kindOf(const ofJson& v) {
    return v.type_name();
}

// Reads what a parameter would become, or says what is wrong with the value.
class Reader {
public:
    std::string error;
    std::string where;
    // Assignments waiting for the whole read to succeed, in the order the parameters were visited.
    std::vector<Apply> applies;

    // Looks p up by name in object and recurses into groups; path is the place of object itself,
    // used for error messages. The first problem stops the walk.
    bool read(const ofJson& object, ofAbstractParameter& p, const ofJson::json_pointer& path) {
        const std::string name = p.getName();
        auto member = object.find(name);
        // A parameter the JSON does not mention keeps its value, so a partial or older preset
        // still loads. Members that match no parameter are never looked at.
        if (member == object.end()) {
            return true;
        }
        const ofJson& v = *member;
        const ofJson::json_pointer here = path / name;
        if (p.isGroup()) {
            if (!v.is_object()) {
                return fail(here, std::string("expected an object, found ") + kindOf(v));
            }
            for (const auto& child : p.castGroup()) {
                if (!read(v, *child, here)) {
                    return false;
                }
            }
            return true;
        }
        if (p.is<float>()) {
            float f;
            if (!number(v, here, f)) {
                return false;
            }
            return keep(p.cast<float>(), f);
        }
        if (p.is<int>()) {
            if (!v.is_number()) {
                return fail(here, std::string("expected an integer, found ") + kindOf(v));
            }
            const double d = v.get<double>();
            // A number written as 3.0 passes as 3, while 3.5 is refused rather than rounded.
            if (v.is_number_float() && d != std::floor(d)) {
                return fail(here, "expected an integer, found " + v.dump());
            }
            // Unsigned values are compared as 64-bit integers; the others go through double, which
            // holds every 32-bit int exactly. With a 32-bit int, 2147483647 passes and 2147483648
            // is refused. This must come before the conversion below, since casting an
            // out-of-range double to int is undefined.
            if (v.is_number_unsigned()
                    ? v.get<std::uint64_t>() > std::numeric_limits<int>::max()
                    : (d < std::numeric_limits<int>::lowest() || d > std::numeric_limits<int>::max())) {
                return fail(here, "integer " + v.dump() + " out of range");
            }
            return keep(p.cast<int>(), v.is_number_float() ? static_cast<int>(d) : v.get<int>());
        }
        if (p.is<bool>()) {
            if (!v.is_boolean()) {
                return fail(here, std::string("expected true or false, found ") + kindOf(v));
            }
            return keep(p.cast<bool>(), v.get<bool>());
        }
        if (p.is<std::string>()) {
            if (!v.is_string()) {
                return fail(here, std::string("expected a string, found ") + kindOf(v));
            }
            return keep(p.cast<std::string>(), v.get<std::string>());
        }
        if (p.is<ofColor>()) {
            // numbers() leaves slots beyond the array's length untouched, so a three-element
            // colour keeps this alpha of 255.
            float c[4] = {0, 0, 0, 255};
            if (!numbers(v, here, c, 3, 4, 0.f, 255.f)) {
                return false;
            }
            // Channels may be fractional in the JSON and are rounded to the nearest whole value:
            // 127.6 becomes 128.
            return keep(p.cast<ofColor>(),
                        ofColor(std::round(c[0]), std::round(c[1]), std::round(c[2]), std::round(c[3])));
        }
        if (p.is<ofFloatColor>()) {
            float c[4] = {0, 0, 0, 1};
            // Only the limits of float apply here, so channels below 0 or above 1 are accepted,
            // unlike the 0 to 255 check for ofColor.
            if (!numbers(v, here, c, 3, 4, std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::max())) {
                return false;
            }
            return keep(p.cast<ofFloatColor>(), ofFloatColor(c[0], c[1], c[2], c[3]));
        }
        if (p.is<ofVec2f>()) {
            // Needs no initial values: numbers() succeeds only after filling both slots.
            float c[2];
            if (!numbers(v, here, c, 2, 2, std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::max())) {
                return false;
            }
            return keep(p.cast<ofVec2f>(), ofVec2f(c[0], c[1]));
        }
        if (p.is<ofVec3f>()) {
            float c[3];
            if (!numbers(v, here, c, 3, 3, std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::max())) {
                return false;
            }
            return keep(p.cast<ofVec3f>(), ofVec3f(c[0], c[1], c[2]));
        }
        // Buttons and types without a JSON form read nothing.
        return true;
    }

private:
    // Records the place and the reason, and returns false so that callers can pass the failure
    // straight up.
    bool fail(const ofJson::json_pointer& at, const std::string& what) {
        where = at.to_string();
        error = what;
        return false;
    }

    bool number(const ofJson& v, const ofJson::json_pointer& at, float& out) {
        if (!v.is_number()) {
            return fail(at, std::string("expected a number, found ") + kindOf(v));
        }
        const double d = v.get<double>();
        // Tested while still a double, because converting a value beyond float's range is
        // undefined. For example, 1e39 is refused, as the largest float is about 3.4e38.
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            return fail(at, "number " + v.dump() + " out of range");
        }
        out = static_cast<float>(d);
        return true;
    }

    // Reads between least and most numbers into out, which must have room for most. On failure out
    // may be partly overwritten, so the caller must discard it.
    bool numbers(const ofJson& v, const ofJson::json_pointer& at, float* out, std::size_t least,
                 std::size_t most, float lo, float hi) {
        // The length is settled before any element is written, which keeps the loop below within
        // out.
        if (!v.is_array() || v.size() < least || v.size() > most) {
            std::ostringstream what;
            what << "expected an array of " << least;
            if (most != least) {
                what << " or " << most;
            }
            what << " numbers, found " << (v.is_array() ? v.dump() : std::string(kindOf(v)));
            return fail(at, what.str());
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The index joins the path, so a bad second element of "b" in group "a" is reported at
            // /a/b/1.
            if (!number(v[i], at / i, out[i])) {
                return false;
            }
            if (out[i] < lo || out[i] > hi) {
                return fail(at / i, "number " + v[i].dump() + " out of range");
            }
        }
        return true;
    }

    // The lambda holds its own handle to the parameter, which shares the value and keeps it alive
    // even if a listener removes the parameter from its group before its turn. The parameter's min
    // and max are not consulted.
    template <typename T> bool keep(ofParameter<T>& p, T value) {
        applies.push_back([p, value]() mutable { p.set(value); });
        return true;
    }
};

} // namespace

bool ofSerialize(ofJson& json, const ofAbstractParameter& parameter) {
    // A default-constructed ofJson is null, so callers can pass a fresh one; an existing object is
    // added to.
    if (json.is_null()) {
        json = ofJson::object();
    }
    if (!json.is_object()) {
        ofLogError(moduleName) << "ofSerialize(): cannot write \"" << parameter.getName() << "\" into a JSON "
                               << json.type_name() << ", only into an object";
        return false;
    }
    return serialize(json, parameter);
}

// The parameter is looked up by its own name inside json, so a group "settings" expects
// {"settings": {...}}. If that name is absent, nothing changes and the result is still true.
// operation and source only shape the error messages.
bool of::priv::deserializeParameter(const ofJson& json, ofAbstractParameter& parameter, const char* operation,
                                    const std::string& source) {
    const std::string in = source.empty() ? std::string() : "\"" + source + "\" ";
    if (!json.is_object()) {
        ofLogError(moduleName) << operation << "(): " << in << "holds a JSON " << json.type_name()
                               << ", expected an object with \"" << parameter.getName() << "\"";
        return false;
    }
    Reader reader;
    if (!reader.read(json, parameter, ofJson::json_pointer())) {
        ofLogError(moduleName) << operation << "(): " << in << "at " << reader.where << ": " << reader.error
                               << "; no parameter changed";
        return false;
    }
    // Listeners run inside this loop, as each value changes, so one called early still sees the
    // old values of parameters that come later.
    for (auto& apply : reader.applies) {
        apply();
    }
    return true;
}

bool ofDeserialize(const ofJson& json, ofAbstractParameter& parameter) {
    return of::priv::deserializeParameter(json, parameter, "ofDeserialize", "");
}

// The file is written from a fresh object, so it holds this parameter alone, under its name.
bool ofSavePreset(const std::string& path, const ofAbstractParameter& parameter) {
    ofJson json = ofJson::object();
    return serialize(json, parameter) && ofSavePrettyJson(path, json);
}

bool ofLoadPreset(const std::string& path, ofAbstractParameter& parameter) {
    ofJson json;
    // Stops before the parameter is touched when the file cannot be loaded as JSON.
    if (!ofLoadJson(path, json)) {
        return false;
    }
    return of::priv::deserializeParameter(json, parameter, "ofLoadPreset", ofToDataPath(path));
}
