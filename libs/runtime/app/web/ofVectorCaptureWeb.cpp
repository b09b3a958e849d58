// The browser has no Cairo: vector recordings are refused, with one error entry.
#include "ofVectorCapture.h"

#include "ofLog.h"

namespace {

const char* const moduleName = "ofVectorCapture";

void refuse(const char* caller) {
    // The flag is shared by the SVG and the PDF entry points, so the first refused call of either
    // kind logs and later ones stay silent, even when a sketch asks in each frame.
    static bool logged = false;
    if (!logged) {
        logged = true;
        ofLogError(moduleName) << caller << ": SVG and PDF files cannot be saved in the browser";
    }
}

} // namespace

void ofBeginSaveScreenAsSVG(const std::string&) {
    refuse("ofBeginSaveScreenAsSVG()");
}

// Nothing was begun, so there is nothing to end and no second entry to log.
void ofEndSaveScreenAsSVG() {}

void ofBeginSaveScreenAsPDF(const std::string&, bool) {
    refuse("ofBeginSaveScreenAsPDF()");
}

void ofEndSaveScreenAsPDF() {}

bool ofIsSavingScreenAsVector() {
    return false;
}

void of::priv::finishVectorRecordingAtExit() {}

void of::priv::abandonVectorRecording() {}
