// Models in the browser build: the importer library has no build for the browser, so
// reading and writing model files logs an error (once each) and loads nothing. Meshes added
// by the sketch draw as on the desktop (ofModelMeshes.cpp).
#include "ofLog.h"
#include "ofModel.h"

namespace {

const char* const moduleName = "ofModel";

void logNoImporter(const char* operation, const std::string& what) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        ofLogError(moduleName) << operation << ": \"" << what
                               << "\": model files are not available in the browser build, nothing done";
    }
}

} // namespace

unsigned int of::priv::modelImportFlags() {
    return 0;
}

bool ofModel::load(const std::string& path) {
    clear();
    logNoImporter("load()", path);
    return false;
}

bool ofModel::loadFromMemory(const void*, std::size_t, const std::string& extension, const std::string&) {
    clear();
    logNoImporter("loadFromMemory()", extension);
    return false;
}

bool ofModel::save(const std::string& path) const {
    logNoImporter("save()", path);
    return false;
}
