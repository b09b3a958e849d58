#pragma once

// Parameters to and from JSON, and preset files of them.
//
// A parameter is the member of its name in the object it is written to; a group is an object
// of its children. Numbers and switches are JSON numbers and booleans, strings strings,
// colours [r, g, b, a] (0..255 for ofColor, 0..1 for ofFloatColor), vectors [x, y] and
// [x, y, z]. Buttons have no value and are left out.

#include <string>

#include "ofJson.h"
#include "ofParameterGroup.h"

// Sets json[parameter's name]; `json` is made an object if it is null. False, with an error
// entry, when `json` is something else.
bool ofSerialize(ofJson& json, const ofAbstractParameter& parameter);

// Reads json[parameter's name] into the parameter, a group's children from its object. A
// member that is absent leaves its parameter as it is. All or nothing: a value of the wrong
// type (or out of its type's range) logs one error naming its key path ("/sketch/radius")
// and changes no parameter. Listeners hear each value that changes.
bool ofDeserialize(const ofJson& json, ofAbstractParameter& parameter);

// A preset file: the group written as {"group's name": {...}}, indented. Loading follows
// ofDeserialize; a missing file, bad JSON or a wrong value logs one error naming the file
// and where in it, and the parameters keep their values.
bool ofSavePreset(const std::string& path, const ofAbstractParameter& parameter);
bool ofLoadPreset(const std::string& path, ofAbstractParameter& parameter);

namespace of {
namespace priv {

// ofDeserialize that names `source` (a file) in its error; `operation` begins the message.
bool deserializeParameter(const ofJson& json, ofAbstractParameter& parameter, const char* operation,
                          const std::string& source);

} // namespace priv
} // namespace of
