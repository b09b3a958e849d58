/*
 * Builds OSC messages argument by argument and reads them back with conversion between types. The
 * add methods append one tagged Arg and return the message, so calls can be chained. The getters
 * find their argument through argAt(), which logs a bad index, and the numeric ones share
 * readInteger() and readReal(). The tag decides which member of the number union is valid, so
 * writers and readers must agree on it. Failed reads log an error and give a neutral value instead
 * of throwing.
 */
#include "ofOscMessage.h"

#include <cstring>

#include "ofLog.h"

namespace {

const char* const moduleName = "ofOscMessage";

bool isInteger(ofOscArgType type) {
    return type == OF_OSC_ARG_INT32 || type == OF_OSC_ARG_INT64 || type == OF_OSC_ARG_CHAR ||
           type == OF_OSC_ARG_MIDI || type == OF_OSC_ARG_TIMETAG;
}

// Both types keep their value in number.d, a float too, so one read serves them.
bool isReal(ofOscArgType type) {
    return type == OF_OSC_ARG_FLOAT || type == OF_OSC_ARG_DOUBLE;
}

bool isBool(ofOscArgType type) {
    return type == OF_OSC_ARG_TRUE || type == OF_OSC_ARG_FALSE;
}

bool isText(ofOscArgType type) {
    return type == OF_OSC_ARG_STRING || type == OF_OSC_ARG_SYMBOL;
}

} // namespace

// The remote endpoint goes too, so a reused message doesn't carry the sender of the previous one.
void ofOscMessage::clear() {
    address.clear();
    args.clear();
    remoteHost.clear();
    remotePort = 0;
}

ofOscMessage& ofOscMessage::addNumber(ofOscArgType type, std::int64_t value) {
    Arg arg;
    arg.type = type;
    arg.number.i = value;
    args.push_back(std::move(arg));
    return *this;
}

ofOscMessage& ofOscMessage::addIntArg(std::int32_t value) {
    return addNumber(OF_OSC_ARG_INT32, value);
}
ofOscMessage& ofOscMessage::addInt64Arg(std::int64_t value) {
    return addNumber(OF_OSC_ARG_INT64, value);
}
ofOscMessage& ofOscMessage::addCharArg(char value) {
    return addNumber(OF_OSC_ARG_CHAR, value);
}
// The value is in the tag itself; the 1 or 0 stored beside it lets readInteger() and readReal()
// treat a boolean like a number.
ofOscMessage& ofOscMessage::addBoolArg(bool value) {
    return addNumber(value ? OF_OSC_ARG_TRUE : OF_OSC_ARG_FALSE, value);
}
ofOscMessage& ofOscMessage::addNoneArg() {
    return addNumber(OF_OSC_ARG_NONE, 0);
}
ofOscMessage& ofOscMessage::addTriggerArg() {
    return addNumber(OF_OSC_ARG_TRIGGER, 0);
}
// The unsigned value widens to 64 bits without sign extension, so a first byte of 0x80 or more
// doesn't make it negative.
ofOscMessage& ofOscMessage::addMidiMessageArg(std::uint32_t value) {
    return addNumber(OF_OSC_ARG_MIDI, value);
}

// Written through number.u instead of addNumber(), whose parameter is signed, as a time tag uses
// all 64 bits.
ofOscMessage& ofOscMessage::addTimetagArg(std::uint64_t value) {
    Arg arg;
    arg.type = OF_OSC_ARG_TIMETAG;
    arg.number.u = value;
    args.push_back(std::move(arg));
    return *this;
}

// Appends a double and then changes its tag. The float widens exactly, so getArgAsFloat() gives
// back the same value.
ofOscMessage& ofOscMessage::addFloatArg(float value) {
    addDoubleArg(value);
    args.back().type = OF_OSC_ARG_FLOAT;
    return *this;
}

ofOscMessage& ofOscMessage::addDoubleArg(double value) {
    Arg arg;
    arg.type = OF_OSC_ARG_DOUBLE;
    arg.number.d = value;
    args.push_back(std::move(arg));
    return *this;
}

ofOscMessage& ofOscMessage::addStringArg(const std::string& value) {
    Arg arg;
    arg.type = OF_OSC_ARG_STRING;
    arg.text = value;
    args.push_back(std::move(arg));
    return *this;
}

ofOscMessage& ofOscMessage::addSymbolArg(const std::string& value) {
    addStringArg(value);
    args.back().type = OF_OSC_ARG_SYMBOL;
    return *this;
}

ofOscMessage& ofOscMessage::addBlobArg(const void* data, std::size_t size) {
    Arg arg;
    arg.type = OF_OSC_ARG_BLOB;
    // A null pointer or a zero size still appends an argument, an empty blob, so the indices of
    // later arguments don't shift.
    if (size > 0 && data != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        arg.bytes.assign(bytes, bytes + size);
    }
    args.push_back(std::move(arg));
    return *this;
}

// Returns null after logging, with the caller's name in the entry. The pointer goes into args, so
// it holds only until an argument is added or the message is cleared.
const ofOscMessage::Arg* ofOscMessage::argAt(std::size_t index, const char* operation) const {
    if (index >= args.size()) {
        ofLogError(moduleName) << operation << "(): argument " << index << " out of range, " << address
                               << " has " << args.size() << " arguments";
        return nullptr;
    }
    return &args[index];
}

ofOscArgType ofOscMessage::getArgType(std::size_t index) const {
    const Arg* arg = argAt(index, "getArgType");
    // A genuine none argument gives the same result; compare the index with getNumArgs() to tell
    // them apart.
    return arg ? arg->type : OF_OSC_ARG_NONE;
}

std::string ofOscMessage::getArgTypeName(std::size_t index) const {
    const Arg* arg = argAt(index, "getArgTypeName");
    if (!arg) {
        return "";
    }
    switch (arg->type) {
    case OF_OSC_ARG_INT32:
        return "int32";
    case OF_OSC_ARG_INT64:
        return "int64";
    case OF_OSC_ARG_FLOAT:
        return "float";
    case OF_OSC_ARG_DOUBLE:
        return "double";
    case OF_OSC_ARG_STRING:
        return "string";
    case OF_OSC_ARG_SYMBOL:
        return "symbol";
    case OF_OSC_ARG_CHAR:
        return "char";
    case OF_OSC_ARG_TRUE:
        return "true";
    case OF_OSC_ARG_FALSE:
        return "false";
    case OF_OSC_ARG_NONE:
        return "none";
    case OF_OSC_ARG_TRIGGER:
        return "trigger";
    case OF_OSC_ARG_TIMETAG:
        return "timetag";
    case OF_OSC_ARG_BLOB:
        return "blob";
    case OF_OSC_ARG_MIDI:
        return "midi";
    }
    return "unknown";
}

std::string ofOscMessage::getTypeString() const {
    std::string types;
    types.reserve(args.size());
    for (const Arg& arg : args) {
        // Each enum value is its OSC tag character, so the cast is the whole conversion. No
        // leading comma is added.
        types.push_back(static_cast<char>(arg.type));
    }
    return types;
}

std::int64_t ofOscMessage::readInteger(std::size_t index, const char* operation) const {
    const Arg* arg = argAt(index, operation);
    if (!arg) {
        return 0;
    }
    if (isInteger(arg->type) || isBool(arg->type)) {
        return arg->number.i;
    }
    if (isReal(arg->type)) {
        const double d = arg->number.d;
        // Out of range or NaN would be undefined: clamp instead.
        if (d != d) {
            return 0;
        }
        // The bounds lie a little inside the int64 limits of about 9.223e18, so the cast below
        // stays defined. Between them the fraction is dropped: 2.7 gives 2 and -2.7 gives -2,
        // while 9.21e18 already gives INT64_MAX.
        if (d <= -9.2e18) {
            return INT64_MIN;
        }
        return d < 9.2e18 ? static_cast<std::int64_t>(d) : INT64_MAX;
    }
    ofLogError(moduleName) << operation << "(): argument " << index << " of " << address << " is a "
                           << getArgTypeName(index) << ", not a number";
    return 0;
}

double ofOscMessage::readReal(std::size_t index, const char* operation) const {
    const Arg* arg = argAt(index, operation);
    if (!arg) {
        return 0;
    }
    if (isReal(arg->type)) {
        return arg->number.d;
    }
    // Must come before the isInteger() test, which also accepts time tags: read as signed, a value
    // of 2^63 or more would turn negative.
    if (arg->type == OF_OSC_ARG_TIMETAG) {
        return static_cast<double>(arg->number.u);
    }
    if (isInteger(arg->type) || isBool(arg->type)) {
        return static_cast<double>(arg->number.i);
    }
    ofLogError(moduleName) << operation << "(): argument " << index << " of " << address << " is a "
                           << getArgTypeName(index) << ", not a number";
    return 0;
}

std::int64_t ofOscMessage::getArgAsInt64(std::size_t index) const {
    return readInteger(index, "getArgAsInt64");
}

// Narrows in two steps, first to int64 and then clamped to int32, so large values saturate instead
// of wrapping: 3000000000 gives 2147483647.
std::int32_t ofOscMessage::getArgAsInt(std::size_t index) const {
    const std::int64_t value = readInteger(index, "getArgAsInt");
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

double ofOscMessage::getArgAsDouble(std::size_t index) const {
    return readReal(index, "getArgAsDouble");
}

float ofOscMessage::getArgAsFloat(std::size_t index) const {
    return static_cast<float>(readReal(index, "getArgAsFloat"));
}

bool ofOscMessage::getArgAsBool(std::size_t index) const {
    const Arg* arg = argAt(index, "getArgAsBool");
    if (!arg) {
        return false;
    }
    if (isBool(arg->type)) {
        return arg->type == OF_OSC_ARG_TRUE;
    }
    if (isText(arg->type)) {
        // Only these two exact spellings are true; other text, such as "TRUE" or "yes", is false
        // without an error entry.
        return arg->text == "true" || arg->text == "1";
    }
    // Goes through readReal() and not readInteger() so that fractions count: 0.5 is true, where
    // truncation would make it 0. The char '0' is true as well, since its code is 48.
    return readReal(index, "getArgAsBool") != 0;
}

std::string ofOscMessage::getArgAsString(std::size_t index) const {
    const Arg* arg = argAt(index, "getArgAsString");
    if (!arg) {
        return "";
    }
    if (isText(arg->type)) {
        return arg->text;
    }
    if (arg->type == OF_OSC_ARG_CHAR) {
        return std::string(1, static_cast<char>(arg->number.i));
    }
    ofLogError(moduleName) << "getArgAsString(): argument " << index << " of " << address << " is a "
                           << getArgTypeName(index) << ", not a string";
    return "";
}

std::uint64_t ofOscMessage::getArgAsTimetag(std::size_t index) const {
    const Arg* arg = argAt(index, "getArgAsTimetag");
    if (!arg) {
        return 0;
    }
    // Handled apart to return the unsigned value directly; other types convert through
    // readInteger(), where a negative number wraps to a large one.
    if (arg->type == OF_OSC_ARG_TIMETAG) {
        return arg->number.u;
    }
    return static_cast<std::uint64_t>(readInteger(index, "getArgAsTimetag"));
}

std::uint32_t ofOscMessage::getArgAsMidiMessage(std::size_t index) const {
    // Keeps the low 32 bits, which restores what addMidiMessageArg() stored; a larger integer is
    // cut, not clamped.
    return static_cast<std::uint32_t>(readInteger(index, "getArgAsMidiMessage"));
}

const std::vector<unsigned char>& ofOscMessage::getArgAsBlob(std::size_t index) const {
    // The result is a reference, so the failure cases need an empty vector that outlives the call.
    // A reference to a real blob lasts only as long as the message's arguments stay unchanged.
    static const std::vector<unsigned char> none;
    const Arg* arg = argAt(index, "getArgAsBlob");
    if (!arg) {
        return none;
    }
    if (arg->type != OF_OSC_ARG_BLOB) {
        ofLogError(moduleName) << "getArgAsBlob(): argument " << index << " of " << address << " is a "
                               << getArgTypeName(index) << ", not a blob";
        return none;
    }
    return arg->bytes;
}

const ofOscMessage& ofOscBundle::getMessageAt(std::size_t index) const {
    // One shared empty message serves each failed lookup, so the returned reference stays valid
    // after the call.
    static const ofOscMessage none;
    if (index >= messages.size()) {
        ofLogError("ofOscBundle") << "getMessageAt(): message " << index << " out of range, the bundle has "
                                  << messages.size();
        return none;
    }
    return messages[index];
}

// Looks only at bundles added directly to this one; deeper ones are reached by calling it again on
// the result. An empty result has no messages or bundles, so a loop over its counts ends at once.
const ofOscBundle& ofOscBundle::getBundleAt(std::size_t index) const {
    static const ofOscBundle none;
    if (index >= bundles.size()) {
        ofLogError("ofOscBundle") << "getBundleAt(): bundle " << index << " out of range, the bundle has "
                                  << bundles.size();
        return none;
    }
    return bundles[index];
}
