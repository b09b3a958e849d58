/*
 * Reads JSON files into values and writes values back, turning parse and serialisation errors into
 * one error log entry and a false result. Both directions hold the whole text in memory: a load
 * reads the file to its end before parsing, and a save serialises completely before it hands the
 * bytes to writeFileAtomically on the calling thread. Both savers share one helper and differ in
 * indentation.
 */
#include "ofJson.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofLog.h"

namespace {
const char* const moduleName = "ofJson";

bool saveJson(const char* operation, const std::string& path, const ofJson& json, int indent) {
    const std::string resolved = ofToDataPath(path);
    std::string text;
    // Serialising comes before any file is opened, so a value that cannot be dumped never touches
    // the disk.
    try {
        text = json.dump(indent);
    } catch (const ofJson::exception& e) {
        // Strings that are not UTF-8 cannot be written as JSON.
        ofLogError(moduleName) << operation << "(): couldn't save \"" << resolved << "\": " << e.what();
        return false;
    }
    text += '\n';
    // Borrowing `text` by reference works because writeFileAtomically runs the encoder before it
    // returns; a queued write would outlive the string.
    const of::priv::FileEncoder write = [&text](std::FILE* out, std::string&) {
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    };
    std::string error;
    if (!of::priv::writeFileAtomically(resolved, write, error)) {
        ofLogError(moduleName) << operation << "(): couldn't save \"" << resolved << "\": " << error;
        return false;
    }
    return true;
}

} // namespace

bool ofLoadJson(const std::string& path, ofJson& out) {
    const std::string resolved = ofToDataPath(path);
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        ofLogError(moduleName) << "ofLoadJson(): couldn't open \"" << resolved
                               << "\": " << std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        ofLogError(moduleName) << "ofLoadJson(): couldn't read \"" << resolved << "\"";
        return false;
    }
    try {
        // `out` is assigned after parsing succeeds, so a failed load leaves the caller's value
        // alone. An empty file is a parse error too.
        out = ofJson::parse(text.str());
    } catch (const ofJson::parse_error& e) {
        // nlohmann's message already says where: "at line 3, column 7: ...".
        ofLogError(moduleName) << "ofLoadJson(): \"" << resolved << "\" is not JSON (byte " << e.byte
                               << "): " << e.what();
        return false;
    }
    return true;
}

ofJson ofLoadJson(const std::string& path) {
    ofJson json;
    if (!ofLoadJson(path, json)) {
        return ofJson();
    }
    return json;
}

bool ofSaveJson(const std::string& path, const ofJson& json) {
    return saveJson("ofSaveJson", path, json, -1);
}

bool ofSavePrettyJson(const std::string& path, const ofJson& json) {
    return saveJson("ofSavePrettyJson", path, json, 4);
}
